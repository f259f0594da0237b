#pragma once

#include <QDockWidget>
#include <cstdint>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class ReviewSession;

// Dataset > Review decisions: every entry of the review file, in file order, with what it
// decided and where (an undone decision greyed), and the lines that are no decision in red
// with their line numbers. Enter or a double-click on a decision asks for its page
// (entryChosen). Follows the review as decisions are made.
class ReviewDock : public QDockWidget {
    Q_OBJECT

public:
    ReviewDock(ReviewSession& review, QWidget* parent);

    QTreeWidget& List() { return *Rows; }

signals:
    void entryChosen(std::int64_t seq);

private:
    void Fill();

    ReviewSession& Review;
    QTreeWidget* Rows;
    QLabel* Status;
};
