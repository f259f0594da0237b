/*
 * Turns the open review's log into the rows of a tree list and a status line under it. The
 * constructor builds the widgets and connects the session's changed signal to Fill, which throws
 * the rows away and makes them again from the log, so that nothing here has to track single
 * decisions. The log's entries are compared with the decisions in force to choose the greyed ones,
 * and What puts an entry's effect in words. Activating a decision's row sends its sequence number
 * out through entryChosen; the dock itself changes nothing in the review.
 */
#include "app/review/ReviewDock.h"

#include "app/review/ReviewSession.h"
#include "app/window/ListDockContent.h"
#include "dataset/review/ReviewState.h"
#include "display/qt/DecodedCode.h"

#include <QLabel>
#include <QTreeWidget>
#include <set>

using qins::dataset::ReviewAction;
using qins::dataset::ReviewEntry;

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// The code's text followed by its two bytes in hex: the bytes 0xb0 and 0xa1 end in "(b0a1)", so
// that a code stays readable when its text is not.
QString Code(const qins::dataset::CodeBytes& code) {
    return QStringLiteral("%1 (%2)")
        .arg(qins::CodeLabelText(code.data()))
        .arg(QString::asprintf("%02x%02x", code[0], code[1]));
}

// Strokes 3, 7 and 12 give "3 7 12"; no strokes give an empty text.
QString Strokes(const std::vector<std::int32_t>& strokes) {
    QStringList listed;
    for (const std::int32_t stroke : strokes)
        listed << QString::number(stroke);
    return listed.join(QLatin1Char(' '));
}

// What the decision did, in a few words.
QString What(const ReviewEntry& entry) {
    switch (entry.Action) {
    case ReviewAction::Flag:
        // Both texts go in through one call of arg, which replaces the markers in a single pass: a
        // "%1" typed in a note stays as it was typed. The colon appears only when there is a note.
        return QStringLiteral("%1%2").arg(
            Text(entry.Category),
            entry.Note.empty() ? QString() : QStringLiteral(": ") + Text(entry.Note));
    case ReviewAction::Unflag:
        return {};
    case ReviewAction::Relabel:
        return QStringLiteral("%1 to %2").arg(Code(entry.Old), Code(entry.New));
    case ReviewAction::MoveStrokes:
        // With To set the strokes go to that character; without it they make a new one, whose code
        // is New.
        return entry.To ? QStringLiteral("strokes %1 to char %2")
                              .arg(Strokes(entry.Strokes))
                              .arg(*entry.To)
                        : QStringLiteral("strokes %1 to a new %2")
                              .arg(Strokes(entry.Strokes), Code(entry.New));
    case ReviewAction::Split:
        return QStringLiteral("strokes %1 to a new %2")
            .arg(Strokes(entry.Strokes), Code(entry.New));
    case ReviewAction::Merge:
        return QStringLiteral("with the next character");
    case ReviewAction::Undo:
        return QStringLiteral("of decision %1").arg(entry.Undoes);
    case ReviewAction::Keep:
        return QStringLiteral("not a fault");
    case ReviewAction::ShiftLabels:
        return QStringLiteral("the line's codes by %1").arg(entry.Shift);
    case ReviewAction::NewChar:
        return QStringLiteral("%1 of strokes %2").arg(Code(entry.New), Strokes(entry.Strokes));
    case ReviewAction::DeleteChar:
        return entry.To ? QStringLiteral("its strokes to char %1").arg(*entry.To)
                        : QStringLiteral("its strokes to no character");
    }
    // Reached only by an action that none of the cases names; its Decision column is then empty.
    return {};
}

} // namespace

ReviewDock::ReviewDock(ReviewSession& review, QWidget* parent)
    : QDockWidget(QStringLiteral("Review"), parent), Review(review), Rows(new QTreeWidget(this)),
      Status(new QLabel(this)) {
    SetListDockContent(*this, QStringLiteral("Review"), *Rows,
                       {QStringLiteral("#"), QStringLiteral("Action"), QStringLiteral("Sample"),
                        QStringLiteral("Page"), QStringLiteral("Line"), QStringLiteral("Char"),
                        QStringLiteral("Decision"), QStringLiteral("By")},
                       *Status);
    connect(Rows, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) {
        // Undo entries and bad lines carry no number in column 0, so activating one of them emits
        // nothing.
        if (const QVariant seq = row->data(0, Qt::UserRole); seq.isValid())
            emit entryChosen(seq.toLongLong());
    });
    connect(&Review, &ReviewSession::changed, this, &ReviewDock::Fill);
    // The first fill is made by hand, as changed is only heard from the next change on.
    Fill();
}

void ReviewDock::Fill() {
    // Cleared before the check for a log, so that without a review the list is empty and not left
    // with old rows.
    Rows->clear();
    const qins::dataset::ReviewLog* log = Review.File();
    if (log == nullptr) {
        Status->setText(QStringLiteral("No review is open (File > Open review...)"));
        return;
    }
    // Kept as sequence numbers, to look up quickly below whether an entry still counts.
    std::set<std::int64_t> inForce;
    for (const ReviewEntry* entry : qins::dataset::DecisionsInForce(log->Entries()))
        inForce.insert(entry->Seq);
    // The lines that are no decision after the decisions.
    std::vector<QTreeWidgetItem*> rows;
    for (const ReviewEntry& entry : log->Entries()) {
        // An undo entry does hold the sample of what it undoes (ReviewSession sets it), but its
        // place columns stay blank: the Decision column names the undone decision by number
        // instead.
        auto* row = new QTreeWidgetItem(
            {QString::number(entry.Seq), Text(std::string(ActionName(entry.Action))),
             entry.Action == ReviewAction::Undo ? QString() : Text(entry.Sample.Path),
             entry.Action == ReviewAction::Undo ? QString() : QString::number(entry.Page),
             entry.Action == ReviewAction::Undo ? QString() : QString::number(entry.Line),
             entry.Action == ReviewAction::Undo ? QString() : QString::number(entry.Char),
             What(entry), Text(entry.User) + QLatin1Char(' ') + Text(entry.Time)});
        if (entry.Action != ReviewAction::Undo)
            row->setData(0, Qt::UserRole, QVariant::fromValue<qlonglong>(entry.Seq));
        // Only decisions are greyed. An undo entry is never looked up in the set, so it keeps the
        // normal colour.
        if (entry.Action != ReviewAction::Undo && !inForce.contains(entry.Seq))
            for (int column = 0; column < row->columnCount(); ++column)
                row->setForeground(column, Qt::gray);
        rows.push_back(row);
    }
    for (const qins::dataset::BadLine& bad : log->BadLines()) {
        auto* row = new QTreeWidgetItem(
            {QString(), QStringLiteral("bad"), QString(), QString(), QString(), QString(),
             QStringLiteral("line %1: %2").arg(bad.Line).arg(Text(bad.Problem))});
        for (int column = 0; column < row->columnCount(); ++column)
            row->setForeground(column, Qt::red);
        rows.push_back(row);
    }
    // The items are made without a parent and belong to the tree only from here on; a return added
    // before this loop would leak them.
    for (QTreeWidgetItem* row : rows)
        Rows->addTopLevelItem(row);
    // The newest entry becomes current, or the last bad line when there is one, as those rows come
    // after the entries.
    if (!rows.empty())
        Rows->setCurrentItem(rows.back());
    // The last column is left out and keeps its width.
    for (int column = 0; column + 1 < Rows->columnCount(); ++column)
        Rows->resizeColumnToContents(column);
    // Four decisions and one undo of one of them read "3 decisions in force of 5 entries": undo
    // entries count among the entries but not among the decisions.
    const auto decisions = inForce.size();
    QString said = QStringLiteral("%1: %2 decisions in force of %3 entries")
                       .arg(Text(Review.Path()))
                       .arg(decisions)
                       .arg(log->Entries().size());
    if (log->BadLineCount() > 0)
        said += QStringLiteral(", %1 bad lines").arg(log->BadLineCount());
    // Without a known holder only "(read-only)" is said; a name is added when another program
    // holds the file.
    if (!log->Writable())
        said += log->Holder().empty()
                    ? QStringLiteral(" (read-only)")
                    : QStringLiteral(" (read-only: %1 is writing it)").arg(Text(log->Holder()));
    Status->setText(said);
}
