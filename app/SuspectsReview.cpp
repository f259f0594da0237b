/*
 * Ties the Suspects dock to the window's review, although the dock need not exist yet when the
 * binding is asked for. An event filter on the frame waits for the dock to be polished, finds the
 * review commands by object name and connects the two once. From then on each change of the review
 * session sends the decisions in force to the dock, and a decision made in the dock passes through
 * the view, which selects its character, to the review.
 */
#include "app/SuspectsReview.h"

#include "app/dataset/SuspectsDock.h"
#include "app/review/ReviewCommands.h"
#include "app/window/CMainFrame.h"
#include "app/window/CQINSViewView.h"
#include "dataset/review/ReviewState.h"
#include "sample/PageStore.h"

#include <QApplication>
#include <QChildEvent>
#include <QEvent>
#include <QPointer>

namespace {

void Connect(SuspectsDock& dock, ReviewCommands* review, CQINSViewView& view) {
    const ReviewSession& session = review->Session();
    // Sends the whole state each time, with decisions[i] belonging to paths[i]. With no session
    // open the dock is still told, with two empty lists.
    const auto show = [&dock, &session] {
        std::vector<const qins::dataset::ReviewEntry*> decisions;
        std::vector<std::string> paths;
        if (session.IsOpen()) {
            decisions = qins::dataset::DecisionsInForce(session.File()->Entries());
            paths.reserve(decisions.size());
            for (const qins::dataset::ReviewEntry* decision : decisions)
                paths.push_back(session.SamplePathOf(*decision));
        }
        dock.ShowDecisions(decisions, paths);
    };
    QObject::connect(&session, &ReviewSession::changed, &dock, show);
    // The session may hold decisions already when the dock appears, and changed does not fire for
    // those.
    show();
    // While the list has the focus, the review's own commands decide on its current suspect.
    review->DecideOnFocusedSample(
        [watched = QPointer<SuspectsDock>(&dock)]() -> std::optional<qins::dataset::SampleRef> {
            QWidget* focused = QApplication::focusWidget();
            // The dock may be gone by the time this is called, hence the null test first. The
            // focus can sit on the dock itself or on a widget inside it.
            if (watched == nullptr || focused == nullptr ||
                (focused != watched && !watched->isAncestorOf(focused)))
                return std::nullopt;
            return watched->CurrentPlace();
        });
    dock.SetDecider([review, &view, &dock](const qins::dataset::SampleRef& place,
                                           qins::dataset::ReviewEntry decision) {
        // Must come before SelectedOnReview, which works from the selection made here.
        if (!view.ShowCharacter(place.Path, static_cast<std::int32_t>(place.PagePosition),
                                {place.Line, place.Char})) {
            dock.Tell(QStringLiteral("The suspect is no longer where the ranking found it."));
            return false;
        }
        // The ranking names characters as read; the decision names them as the earlier
        // decisions on the page left them.
        const std::optional<qins::CharRef> reviewed = review->SelectedOnReview();
        if (!reviewed) {
            dock.Tell(QStringLiteral("The suspect's character is gone from the reviewed page."));
            return false;
        }
        // Taken before Char is overwritten. If the ranking's character 7 is now 5, the shift is
        // -2, and a To of 8 becomes 6.
        const std::int32_t shift = reviewed->Char - decision.Char;
        decision.Line = reviewed->Line;
        decision.Char = reviewed->Char;
        if (decision.To)
            *decision.To += shift;
        return review->Decide(std::move(decision));
    });
}

// Watches the frame for the Suspects dock it shows first.
class SuspectsWatch : public QObject {
public:
    SuspectsWatch(CMainFrame& frame, CQINSViewView& view)
        : QObject(&frame), Frame(frame), View(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // At ChildAdded the child may still be under construction and the cast would fail; by
        // ChildPolished its type is known.
        if (watched == &Frame && event->type() == QEvent::ChildPolished) {
            auto* dock = qobject_cast<SuspectsDock*>(static_cast<QChildEvent*>(event)->child());
            auto* review = Frame.findChild<ReviewCommands*>(QStringLiteral("ReviewCommands"));
            // The mark keeps a dock that is polished again from being connected twice. It is set
            // only when the review was found too.
            if (dock != nullptr && review != nullptr && !dock->property("Reviewed").toBool()) {
                dock->setProperty("Reviewed", true);
                Connect(*dock, review, View);
            }
        }
        return false;
    }

private:
    CMainFrame& Frame;
    CQINSViewView& View;
};

} // namespace

// The frame owns the filter as its child. A dock polished before this call goes unnoticed.
void BindSuspectsToReview(CMainFrame& frame, CQINSViewView& view) {
    frame.installEventFilter(new SuspectsWatch(frame, view));
}
