#pragma once

#include "app/review/ReviewPrompts.h"
#include "app/review/ReviewSession.h"
#include "dataset/review/ReviewEntry.h"
#include "dataset/review/ReviewGesture.h"
#include "dataset/review/ReviewedPage.h"
#include "dataset/suspects/SampleRef.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

class CommandActions;
class GalleryWindow;
class PageView;
class QLabel;
class QListWidgetItem;
class QMainWindow;
class QRubberBand;
class ReviewDock;

// The window's review: File > Open review..., the decisions on the selected character
// (Relabel, Flag, Shift+click a stroke to re-cut, Merge with next, Undo and Redo decision,
// Delete character), the strokes selected by a Shift+drag (Shift+click then adds or removes
// one) given in one command to the selected character, its neighbour or a new character, and
// the Review dock. Which entries a gesture makes is decided in dataset/ReviewGesture. The page
// shows the reviewed state over it and the status bar counts the decisions on the page. Found
// as the frame's child "ReviewCommands".
class ReviewCommands : public QObject {
    Q_OBJECT

public:
    ReviewCommands(QMainWindow& frame, PageView& view);

    // The sample that a list holding the focus has current (the Suspects dock's suspect), which
    // the decisions are then made on; none when no such list has the focus.
    using FocusedSampleSource = std::function<std::optional<qins::dataset::SampleRef>()>;
    void DecideOnFocusedSample(FocusedSampleSource source) { FocusedSample = std::move(source); }

    // Opens the review file at path; what is wrong with it is told (Refused), and a review
    // held by another program opens read-only. False when it cannot be read.
    bool OpenReview(const QString& path);
    ReviewSession& Session() { return Review; }
    void SetPrompts(ReviewPrompts prompts) { Prompts = std::move(prompts); }
    // Where the first decision offers to start a review: review.jsonl in the parent of the
    // folder shown when it can be written there, else in the user's data folder.
    QString OfferedReviewPath() const;

    void OnOpenReview();
    void OnRelabel();
    void OnFlag();
    void OnMerge();
    void OnDeleteCharacter();
    // Where the selected strokes go.
    // Makes the decision on the reviewed character, telling why when it is refused (also the
    // Suspects dock's accept and keep, on the suspect shown).
    bool Decide(qins::dataset::ReviewEntry decision);

    enum class StrokesTo { Selected, Next, Previous, NewCharacter };
    void OnGiveStrokes(StrokesTo where);
    // The strokes selected on the page shown.
    const std::vector<std::int32_t>& SelectedStrokes();
    void OnUndo();
    void OnRedo();
    void OnShowDock();
    // Relabel (F2) and Flag (Ctrl+B) in the gallery, on the samples of its selected cells (one
    // entry each, asked once), each cell then showing what was decided.
    void TakeDecisionsFrom(GalleryWindow& gallery);

    // A Shift+click on a stroke of the page: added to or removed from the strokes selected
    // when there are any; else moved between the selected character and its neighbours, or
    // split off the selected character into a new one after it (which asks first).
    void OnStrokeClicked(std::int32_t stroke);

    // The reviewed page of the page shown, brought up to date.
    qins::dataset::ReviewedPage& Reviewed();
    // The selected character on the reviewed page: the one holding the selected character's
    // first stroke.
    std::optional<qins::CharRef> SelectedOnReview();

protected:
    // A gallery opened over the frame takes the review's keys when it first shows.
    // A Shift+drag on the page selects the strokes inside its band.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnsureReview();
    // Makes the entries of a gesture in order, asking first when it needs it; false when
    // refused, cancelled or an entry fails.
    bool Decide(qins::dataset::GestureDecision decision);
    std::optional<qins::dataset::CodeBytes> AskCode(const QString& current);
    bool RelabelTo(qins::dataset::CodeBytes code);
    bool FlagAs(const FlagAnswer& answer);
    // Shows the sample of a gallery's cell, selected; false, told, when it is gone.
    bool ShowCell(GalleryWindow& gallery, const QListWidgetItem& cell);
    // Marks the gallery's cells from first on with the decisions in force on their samples.
    void ShowDecisionsIn(GalleryWindow& gallery, int first);
    bool BandEvent(QEvent* event);
    void SelectStrokesIn(const QRect& band);
    void UpdateStrokeSelection();
    std::optional<qins::CharRef> Target();
    void Refresh();
    void Refuse(const QString& why);

    QMainWindow& Frame;
    PageView& View;
    FocusedSampleSource FocusedSample;
    // The view's viewport as it was made: events reach the filter while the view is taken down,
    // when asking the view for it is no longer sound.
    QObject* Viewport;
    ReviewSession Review;
    ReviewPrompts Prompts;
    qins::dataset::ReviewedPage Page;
    bool PageCurrent = false;
    // What the reviewed page was built from.
    struct BuiltFrom {
        std::string Path;
        std::int32_t PageCounter = 0;
        std::int32_t Spacing = 0;
        double Scale = 0;
        std::int32_t OriginX = 0;
        std::int32_t OriginY = 0;
        friend bool operator==(const BuiltFrom&, const BuiltFrom&) = default;
    } Built;
    QLabel* Pane;
    ReviewDock* Dock = nullptr;
    // The strokes selected, on the page they were selected on.
    std::vector<std::int32_t> Strokes;
    std::pair<std::string, std::int32_t> StrokesPage;
    // A Shift+drag under way: where it was pressed, and its band once it moved.
    std::optional<QPoint> BandStart;
    // The relabels and flags in force by sample (absolute path, page, line, char), while the
    // review stays as it was.
    struct SampleDecision {
        QString Text;
        qins::dataset::CodeBytes From{};
        bool Relabelled = false;
    };
    std::map<std::tuple<std::string, std::int64_t, std::int32_t, std::int32_t>, SampleDecision>
        Decided;
    bool DecidedCurrent = false;
    QRubberBand* Band = nullptr;
    bool Replaying = false;
};

// Binds the review's commands of the frame and the Shift+click and overlay of the view's
// inspector.
void BindReviewCommands(QMainWindow& frame, CommandActions& commands, PageView& view);
