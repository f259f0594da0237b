#pragma once

#include "app/review/ReviewPrompts.h"
#include "app/review/ReviewSession.h"
#include "app/review/ReviewedPage.h"
#include "dataset/ReviewEntry.h"

#include <QObject>
#include <QString>
#include <optional>
#include <string>

class CMainFrame;
class CQINSViewView;
class GalleryWindow;
class QLabel;
class ReviewDock;

// The window's review: File > Open review..., the decisions on the selected character
// (Relabel, Flag, Shift+click a stroke to re-cut, Merge with next, Undo and Redo decision) and
// the Review dock. The page shows the reviewed state over it and the status bar counts the
// decisions on the page. Found as the frame's child "ReviewCommands".
class ReviewCommands : public QObject {
    Q_OBJECT

public:
    ReviewCommands(CMainFrame& frame, CQINSViewView& view);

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
    void OnUndo();
    void OnRedo();
    void OnShowDock();
    // Relabel (F2) and Flag (Ctrl+B) in the gallery, on the sample of its current cell.
    void TakeDecisionsFrom(GalleryWindow& gallery);

    // A Shift+click on a stroke of the page: moved between the selected character and its
    // neighbours, or split off the selected character into a new one after it.
    void OnStrokeClicked(std::int32_t stroke);

    // The reviewed page of the page shown, brought up to date.
    ReviewedPage& Reviewed();
    // The selected character on the reviewed page: the one holding the selected character's
    // first stroke.
    std::optional<qins::CharRef> SelectedOnReview();

protected:
    // A gallery opened over the frame takes the review's keys when it first shows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnsureReview();
    // Makes the decision on the reviewed character, telling why when it is refused.
    bool Decide(qins::dataset::ReviewEntry decision);
    std::optional<qins::CharRef> Target();
    void Refresh();
    void Refuse(const QString& why);

    CMainFrame& Frame;
    CQINSViewView& View;
    ReviewSession Review;
    ReviewPrompts Prompts;
    ReviewedPage Page;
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
};

// Binds the review's commands of the frame and the Shift+click and overlay of the view's
// inspector.
void BindReviewCommands(CMainFrame& frame, CQINSViewView& view);
