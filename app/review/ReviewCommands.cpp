#include "app/review/ReviewCommands.h"

#include "app/CMainFrame.h"
#include "app/CQINSViewView.h"
#include "app/dataset/GalleryWindow.h"
#include "app/dataset/SuspectsDock.h"
#include "app/inspect/PageInspector.h"
#include "app/review/ReviewDock.h"
#include "app/review/ReviewOverlay.h"
#include "browse/PathParts.h"
#include "dataset/CodeQuery.h"
#include "display/qt/CodeText.h"
#include "platform/CodeEncoding.h"
#include "res/ResourceIds.h"
#include "sample/PageStore.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>
#include <algorithm>

using namespace qins::res;
using qins::dataset::ReviewAction;
using qins::dataset::ReviewEntry;

namespace {

const qins::CharRecord& CharOf(const qins::PageStore& page, qins::CharRef at) {
    return page.TextLines[static_cast<std::size_t>(at.Line)]
        .Chars[static_cast<std::size_t>(at.Char)];
}

bool Lists(const qins::CharRecord& character, std::int32_t stroke) {
    if (character.StrokeIndices == nullptr)
        return false;
    return std::find(character.StrokeIndices.get(),
                     character.StrokeIndices.get() + character.StrokeCount,
                     stroke) != character.StrokeIndices.get() + character.StrokeCount;
}

// How many different strokes the character lists.
int DifferentStrokes(const qins::CharRecord& character) {
    if (character.StrokeIndices == nullptr)
        return 0;
    std::vector<std::int16_t> list(character.StrokeIndices.get(),
                                   character.StrokeIndices.get() + character.StrokeCount);
    std::sort(list.begin(), list.end());
    return static_cast<int>(std::unique(list.begin(), list.end()) - list.begin());
}

QString CodeShown(const unsigned char* code) {
    return QStringLiteral("%1 (%2)")
        .arg(qins::CodeLabelText(code, 2))
        .arg(QString::asprintf("%02X%02X", code[0], code[1]));
}

ReviewEntry At(ReviewAction action, qins::CharRef place) {
    ReviewEntry entry;
    entry.Action = action;
    entry.Line = place.Line;
    entry.Char = place.Char;
    return entry;
}

} // namespace

ReviewCommands::ReviewCommands(CMainFrame& frame, CQINSViewView& view)
    : QObject(&frame), Frame(frame), View(view), Review(this), Prompts(DialogPrompts(frame)),
      Pane(new QLabel(&frame)) {
    setObjectName(QStringLiteral("ReviewCommands"));
    Pane->setObjectName(QStringLiteral("ReviewPane"));
    Frame.statusBar()->addPermanentWidget(Pane);
    connect(&Review, &ReviewSession::changed, this, &ReviewCommands::Refresh);
    connect(&View, &CQINSViewView::fileShown, this, [this] {
        Review.NoteShown(View.ShownFile(), View.Store());
        Refresh();
    });
    connect(&View, &CQINSViewView::viewStateChanged, this, &ReviewCommands::Refresh);
    Frame.installEventFilter(this);
}

bool ReviewCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &Frame && event->type() == QEvent::ChildPolished) {
        auto* gallery = qobject_cast<GalleryWindow*>(static_cast<QChildEvent*>(event)->child());
        if (gallery != nullptr && !gallery->property("TakesDecisions").toBool()) {
            gallery->setProperty("TakesDecisions", true);
            TakeDecisionsFrom(*gallery);
        }
    }
    return false;
}

QString ReviewCommands::OfferedReviewPath() const {
    if (!View.ShownFile().empty()) {
        const QFileInfo folder(
            QFile::decodeName(QByteArray::fromStdString(qins::FolderOfPath(View.ShownFile()))));
        const QFileInfo parent(folder.absoluteDir().absolutePath());
        if (parent.isDir() && parent.isWritable())
            return QDir(parent.absoluteFilePath()).filePath(QStringLiteral("review.jsonl"));
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("review.jsonl"));
}

bool ReviewCommands::OpenReview(const QString& path) {
    // The review file refuses what is no review (a sample file, a link, a FIFO...) itself.
    QString note;
    if (!Review.Open(QFile::encodeName(path).toStdString(), note)) {
        Refuse(QStringLiteral("The review %1 cannot be opened: %2").arg(path, note));
        return false;
    }
    Review.NoteShown(View.ShownFile(), View.Store());
    if (!note.isEmpty())
        Prompts.Tell(note);
    return true;
}

bool ReviewCommands::EnsureReview() {
    if (Review.IsOpen())
        return true;
    const std::optional<QString> path = Prompts.ReviewPath(OfferedReviewPath());
    return path && OpenReview(*path);
}

void ReviewCommands::OnOpenReview() {
    const QString offered = Review.IsOpen()
                                ? QFile::decodeName(QByteArray::fromStdString(Review.Path()))
                                : OfferedReviewPath();
    if (const std::optional<QString> path = Prompts.ReviewPath(offered))
        OpenReview(*path);
}

void ReviewCommands::Refuse(const QString& why) {
    Prompts.Tell(why);
}

ReviewedPage& ReviewCommands::Reviewed() {
    const qins::PageStore& store = View.Store();
    const BuiltFrom now{View.ShownFile(), store.PageCounter,  store.SpacingApplied,
                        store.ViewScale,  store.DrawOrigin.x, store.DrawOrigin.y};
    if (!PageCurrent || !(now == Built)) {
        Page.Build(store, Review.DecisionsOn(View.ShownFile(), store.PageCounter));
        Built = now;
        PageCurrent = true;
    }
    return Page;
}

std::optional<qins::CharRef> ReviewCommands::SelectedOnReview() {
    const std::optional<qins::CharRef> selected = View.Inspector().Selected();
    const qins::PageStore& store = View.Store();
    if (!selected || store.FileKind != qins::QINS)
        return std::nullopt;
    const qins::PageStore& page = Reviewed().Page();
    if (selected->Line >= page.LineCount)
        return std::nullopt;
    const qins::TextLine& line = page.TextLines[static_cast<std::size_t>(selected->Line)];
    const qins::CharRecord& read = CharOf(store, *selected);
    if (read.StrokeCount > 0)
        for (std::int32_t c = 0; c < line.CharCount; ++c)
            if (Lists(line.Chars[static_cast<std::size_t>(c)], read.StrokeIndices[0]))
                return qins::CharRef{selected->Line, c};
    if (selected->Char < line.CharCount)
        return selected;
    return std::nullopt;
}

std::optional<qins::CharRef> ReviewCommands::Target() {
    // From the suspects list, its current sample is the one decided on.
    for (QWidget* focused = QApplication::focusWidget(); focused != nullptr;
         focused = focused->parentWidget()) {
        if (auto* suspects = qobject_cast<SuspectsDock*>(focused)) {
            if (const QTreeWidgetItem* row = suspects->List().currentItem()) {
                const qins::dataset::SampleRef& place = suspects->PlaceOf(*row);
                View.ShowCharacter(place.Path, static_cast<std::int32_t>(place.PagePosition),
                                   {place.Line, place.Char});
            }
            break;
        }
    }
    const std::optional<qins::CharRef> target = SelectedOnReview();
    if (!target)
        Refuse(QStringLiteral("Select a character (click it) to decide on it."));
    return target;
}

bool ReviewCommands::Decide(ReviewEntry decision) {
    if (const qins::PageDamage& damage = View.Store().Damage;
        damage.Fault != qins::ReadFault::None) {
        Refuse(QStringLiteral("The page is damaged (%1): decisions are made on whole pages only.")
                   .arg(QString::fromStdString(qins::DescribePageDamage(damage))));
        return false;
    }
    if (!EnsureReview())
        return false;
    QString error;
    if (!Review.SampleUnchanged(View.ShownFile(), error)) {
        View.OnReload();
        Refuse(error);
        return false;
    }
    if (!Review.Decide(std::move(decision), View.ShownFile(), View.Store(), Reviewed(), error)) {
        Refuse(error);
        return false;
    }
    return true;
}

void ReviewCommands::OnRelabel() {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return;
    const qins::CharRecord& character = CharOf(Reviewed().Page(), *target);
    const unsigned char old[2] = {character.Code[0], character.Code[1]};
    const std::optional<QString> typed = Prompts.Code(CodeShown(old));
    if (!typed)
        return;
    const QString text = typed->trimmed();
    std::optional<std::uint16_t> code = qins::dataset::CodeOfHex(text.toStdString());
    if (!code) {
        const std::optional<std::string> bytes = qins::EncodeGb18030(text.toStdString());
        if (!bytes || bytes->size() != 2) {
            Refuse(QStringLiteral("\"%1\" has no 2-byte code: type one character that has one, "
                                  "or four hex digits.")
                       .arg(text));
            return;
        }
        code = static_cast<std::uint16_t>(static_cast<unsigned char>((*bytes)[0]) << 8 |
                                          static_cast<unsigned char>((*bytes)[1]));
    }
    ReviewEntry relabel = At(ReviewAction::Relabel, *target);
    relabel.Old = {old[0], old[1]};
    relabel.New = {static_cast<unsigned char>(*code >> 8), static_cast<unsigned char>(*code)};
    if (relabel.Old == relabel.New) {
        Refuse(QStringLiteral("The character has the code %1 already.").arg(CodeShown(old)));
        return;
    }
    Decide(std::move(relabel));
}

void ReviewCommands::OnFlag() {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return;
    const std::optional<FlagAnswer> answer = Prompts.Flag();
    if (!answer)
        return;
    ReviewEntry flag = At(ReviewAction::Flag, *target);
    flag.Category = answer->Category.toStdString();
    flag.Note = answer->Note.toStdString();
    Decide(std::move(flag));
}

void ReviewCommands::OnMerge() {
    if (const std::optional<qins::CharRef> target = Target())
        Decide(At(ReviewAction::Merge, *target));
}

void ReviewCommands::OnUndo() {
    QString error;
    if (!Review.Undo(error))
        Refuse(error);
}

void ReviewCommands::OnRedo() {
    QString error;
    if (!Review.Redo(error))
        Refuse(error);
}

void ReviewCommands::OnStrokeClicked(std::int32_t stroke) {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return;
    const qins::PageStore& page = Reviewed().Page();
    const qins::TextLine& line = page.TextLines[static_cast<std::size_t>(target->Line)];
    std::optional<std::int32_t> holder;
    for (std::int32_t c = 0; c < line.CharCount && !holder; ++c)
        if (Lists(line.Chars[static_cast<std::size_t>(c)], stroke))
            holder = c;
    const qins::CharRecord& selected = CharOf(page, *target);
    if (holder == target->Char) {
        if (DifferentStrokes(selected) < 2) {
            Refuse(QStringLiteral("Stroke %1 is the character's only stroke: select a neighbour "
                                  "and Shift+click it to give it there.")
                       .arg(stroke));
            return;
        }
        ReviewEntry split = At(ReviewAction::Split, *target);
        split.Strokes = {stroke};
        split.New = {selected.Code[0], selected.Code[1]};
        Decide(std::move(split));
        return;
    }
    if (!holder || std::abs(*holder - target->Char) != 1) {
        Refuse(QStringLiteral("Stroke %1 is not in a character beside the selected one: only "
                              "its neighbours give it strokes.")
                   .arg(stroke));
        return;
    }
    const qins::CharRef from{target->Line, *holder};
    const qins::CharRecord& giver = CharOf(page, from);
    if (DifferentStrokes(giver) > 1) {
        ReviewEntry move = At(ReviewAction::MoveStrokes, from);
        move.Strokes = {stroke};
        move.To = target->Char;
        Decide(std::move(move));
        return;
    }
    if (!Prompts.DeleteEmpty(QStringLiteral("Moving stroke %1 leaves character %2 (%3) with no "
                                            "stroke. Delete it?")
                                 .arg(stroke)
                                 .arg(from.Char)
                                 .arg(CodeShown(giver.Code))))
        return;
    // Deleting the emptied character is merging it with the selected one, which keeps its code.
    if (*holder > target->Char) {
        Decide(At(ReviewAction::Merge, *target));
        return;
    }
    const qins::dataset::CodeBytes kept{selected.Code[0], selected.Code[1]};
    const qins::dataset::CodeBytes given{giver.Code[0], giver.Code[1]};
    if (!Decide(At(ReviewAction::Merge, from)) || kept == given)
        return;
    ReviewEntry relabel = At(ReviewAction::Relabel, from);
    relabel.Old = given;
    relabel.New = kept;
    Decide(std::move(relabel));
}

void ReviewCommands::OnShowDock() {
    if (Dock == nullptr) {
        Dock = new ReviewDock(Review, &Frame);
        Frame.addDockWidget(Qt::BottomDockWidgetArea, Dock);
        connect(Dock, &ReviewDock::entryChosen, this, [this](std::int64_t seq) {
            for (const ReviewEntry& entry : Review.File()->Entries()) {
                if (entry.Seq != seq)
                    continue;
                View.ShowCharacter(Review.SamplePathOf(entry),
                                   static_cast<std::int32_t>(entry.Page), {entry.Line, entry.Char});
                View.setFocus(Qt::OtherFocusReason);
            }
        });
    }
    Dock->show();
    Dock->raise();
}

void ReviewCommands::TakeDecisionsFrom(GalleryWindow& gallery) {
    const auto bind = [this, &gallery](const char* keys, void (ReviewCommands::*decide)()) {
        auto* action = new QAction(&gallery);
        action->setShortcut(QKeySequence::fromString(QString::fromLatin1(keys)));
        gallery.addAction(action);
        connect(action, &QAction::triggered, this, [this, &gallery, decide] {
            const QListWidgetItem* cell = gallery.Cells().currentItem();
            if (cell == nullptr) {
                Refuse(QStringLiteral("Choose a sample (click it) to decide on it."));
                return;
            }
            const qins::dataset::SampleRef& place = gallery.PlaceOf(*cell);
            if (!View.ShowCharacter(place.Path, static_cast<std::int32_t>(place.PagePosition),
                                    {place.Line, place.Char})) {
                Refuse(QStringLiteral("The sample is no longer where the gallery found it."));
                return;
            }
            (this->*decide)();
        });
    };
    bind("F2", &ReviewCommands::OnRelabel);
    bind("Ctrl+B", &ReviewCommands::OnFlag);
}

void ReviewCommands::Refresh() {
    PageCurrent = false;
    QString text;
    QString problems;
    if (Review.IsOpen() && !View.ShownFile().empty()) {
        const std::size_t count =
            Review.DecisionsOn(View.ShownFile(), View.Store().PageCounter).size();
        text = count == 1 ? QStringLiteral("1 decision on this page")
                          : QStringLiteral("%1 decisions on this page").arg(count);
        // Decisions that no longer fit (the sample changed since) are named, not drawn.
        if (count > 0) {
            const std::vector<std::string>& refused = Reviewed().Problems();
            if (!refused.empty())
                text += QStringLiteral(", %1 no longer fitting").arg(refused.size());
            for (const std::string& problem : refused)
                problems += QString::fromStdString(problem) + QLatin1Char('\n');
        }
        if (!Review.Writable())
            text += QStringLiteral(" (review read-only)");
    } else if (Review.IsOpen()) {
        text = Review.Writable() ? QStringLiteral("Review open")
                                 : QStringLiteral("Review open read-only");
    }
    Pane->setText(text);
    Pane->setToolTip(problems.trimmed());
    View.viewport()->update();
}

void BindReviewCommands(CMainFrame& frame, CQINSViewView& view) {
    auto* review = new ReviewCommands(frame, view);
    CommandActions& commands = frame.Commands();
    commands.Bind(ID_FILE_OPEN_REVIEW, [review] { review->OnOpenReview(); });
    commands.Bind(ID_REVIEW_RELABEL, [review] { review->OnRelabel(); });
    commands.Bind(ID_REVIEW_FLAG, [review] { review->OnFlag(); });
    commands.Bind(ID_REVIEW_MERGE, [review] { review->OnMerge(); });
    commands.Bind(ID_REVIEW_UNDO, [review] { review->OnUndo(); });
    commands.Bind(ID_REVIEW_REDO, [review] { review->OnRedo(); });
    commands.Bind(ID_REVIEW_DOCK, [review] { review->OnShowDock(); });
    PageInspector& inspector = view.Inspector();
    inspector.SetStrokeClick([review](std::int32_t stroke) { review->OnStrokeClicked(stroke); });
    inspector.SetReviewOverlay([review, &view](QPainter& painter) {
        if (review->Session().IsOpen() && view.Store().FileKind == qins::QINS)
            DrawReviewMarks(painter, review->Reviewed(), view.font());
    });
}
