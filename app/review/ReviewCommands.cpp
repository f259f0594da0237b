#include "app/review/ReviewCommands.h"

#include "app/dataset/GalleryWindow.h"
#include "app/inspect/PageInspector.h"
#include "app/review/ReviewDock.h"
#include "app/review/ReviewOverlay.h"
#include "app/window/CommandActions.h"
#include "app/window/PageView.h"
#include "browse/PathParts.h"
#include "dataset/codes/CodeQuery.h"
#include "dataset/review/ReviewGesture.h"
#include "dataset/review/ReviewRoot.h"
#include "dataset/review/ReviewState.h"
#include "display/qt/DecodedCode.h"
#include "res/ResourceIds.h"
#include "sample/PageStore.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollBar>
#include <QStatusBar>
#include <algorithm>
#include <memory>
#include <optional>

using namespace qins::res;
using qins::dataset::GestureDecision;
using qins::dataset::ReviewAction;
using qins::dataset::ReviewedPage;
using qins::dataset::ReviewEntry;

namespace {

const qins::CharRecord& CharOf(const qins::PageStore& page, qins::CharRef at) {
    return page.TextLines[static_cast<std::size_t>(at.Line)]
        .Chars[static_cast<std::size_t>(at.Char)];
}

QString CodeShown(const unsigned char* code) {
    return QStringLiteral("%1 (%2)")
        .arg(qins::CodeLabelText(code))
        .arg(QString::asprintf("%02X%02X", code[0], code[1]));
}

QString Told(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

ReviewCommands::ReviewCommands(QMainWindow& frame, PageView& view)
    : QObject(&frame), Frame(frame), View(view), Viewport(view.Widget().viewport()), Review(this),
      Prompts(DialogPrompts(frame)), Pane(new QLabel(&frame)) {
    setObjectName(QStringLiteral("ReviewCommands"));
    Pane->setObjectName(QStringLiteral("ReviewPane"));
    Frame.statusBar()->addPermanentWidget(Pane);
    connect(&Review, &ReviewSession::changed, this, &ReviewCommands::Refresh);
    connect(&Review, &ReviewSession::changed, this, [this] { DecidedCurrent = false; });
    View.OnFileShown(*this, [this] {
        Review.NoteShown(View.ShownFile(), View.Page());
        Refresh();
    });
    View.OnViewStateChanged(*this, [this] { Refresh(); });
    Frame.installEventFilter(this);
    // After the inspector's, so that a Shift+drag reaches the review first.
    Viewport->installEventFilter(this);
    View.Widget().installEventFilter(this);
}

bool ReviewCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Viewport)
        return BandEvent(event);
    // Esc lets go of the strokes selected too, and goes on to clear the selection.
    if (watched == &View.Widget() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !SelectedStrokes().empty()) {
        Strokes.clear();
        UpdateStrokeSelection();
    }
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
    // The dataset's root is the parent of the folder shown, where a review holds the folder's
    // samples and its neighbours'; never a system folder or one that cannot be written.
    std::string datasetRoot;
    if (!View.ShownFile().empty()) {
        const QFileInfo folder(
            QFile::decodeName(QByteArray::fromStdString(qins::FolderOfPath(View.ShownFile()))));
        datasetRoot = QFile::encodeName(folder.absoluteDir().absolutePath()).toStdString();
    }
    const qins::dataset::OfferedReviewFolder offered =
        qins::dataset::ReviewFolderToOffer(datasetRoot, qins::dataset::ProcessReviewPlaceFacts());
    if (offered.Folder.empty())
        return {};
    return QDir(QFile::decodeName(QByteArray::fromStdString(offered.Folder)))
        .filePath(QStringLiteral("review.jsonl"));
}

bool ReviewCommands::OpenReview(const QString& path) {
    // The review file refuses what is no review (a sample file, a link, a FIFO...) itself.
    QString note;
    if (!Review.Open(QFile::encodeName(path).toStdString(), note)) {
        Refuse(QStringLiteral("The review %1 cannot be opened: %2").arg(path, note));
        return false;
    }
    Review.NoteShown(View.ShownFile(), View.Page());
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
    const qins::PageStore& store = View.Page();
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
    if (!selected || View.Page().FileKind != qins::QINS)
        return std::nullopt;
    // The inspector selects on the reviewed page (the page as read while it has no decisions).
    return selected;
}

std::optional<qins::CharRef> ReviewCommands::Target() {
    // From a list of samples that holds the focus, its current sample is the one decided on.
    if (FocusedSample)
        if (const std::optional<qins::dataset::SampleRef> place = FocusedSample())
            View.ShowCharacter(place->Path, static_cast<std::int32_t>(place->PagePosition),
                               {place->Line, place->Char});
    const std::optional<qins::CharRef> target = SelectedOnReview();
    if (!target)
        Refuse(QStringLiteral("Select a character (click it) to decide on it."));
    return target;
}

bool ReviewCommands::Decide(ReviewEntry decision) {
    if (const qins::PageDamage& damage = View.Page().Damage;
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
    if (!Review.Decide(std::move(decision), View.ShownFile(), View.Page(), Reviewed(), error)) {
        Refuse(error);
        return false;
    }
    return true;
}

bool ReviewCommands::Decide(GestureDecision decision) {
    using Kind = GestureDecision::Kind;
    if (decision.What == Kind::Refused) {
        Refuse(Told(decision.Why));
        return false;
    }
    if (decision.What == Kind::NeedsConfirmation && !Prompts.Confirm(Told(decision.Why)))
        return false;
    for (ReviewEntry& entry : decision.Entries)
        if (!Decide(std::move(entry)))
            return false;
    return true;
}

std::optional<qins::dataset::CodeBytes> ReviewCommands::AskCode(const QString& current) {
    const std::optional<QString> typed = Prompts.Code(current);
    if (!typed)
        return std::nullopt;
    const QString text = typed->trimmed();
    const std::optional<std::uint16_t> code =
        qins::dataset::CodeOfQuery(text.toUtf8().toStdString());
    if (!code) {
        Refuse(QStringLiteral("\"%1\" names no code: type one character of one or two bytes, or "
                              "four hex digits.")
                   .arg(text));
        return std::nullopt;
    }
    return qins::dataset::CodeBytes{static_cast<unsigned char>(*code >> 8),
                                    static_cast<unsigned char>(*code)};
}

bool ReviewCommands::RelabelTo(qins::dataset::CodeBytes code) {
    const std::optional<qins::CharRef> target = Target();
    return target && Decide(qins::dataset::Relabel(Reviewed().Page(), *target, code));
}

void ReviewCommands::OnRelabel() {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return;
    if (const auto code = AskCode(CodeShown(CharOf(Reviewed().Page(), *target).Code)))
        RelabelTo(*code);
}

bool ReviewCommands::FlagAs(const FlagAnswer& answer) {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return false;
    ReviewEntry flag;
    flag.Action = ReviewAction::Flag;
    flag.Line = target->Line;
    flag.Char = target->Char;
    flag.Category = answer.Category.toStdString();
    flag.Note = answer.Note.toStdString();
    return Decide(std::move(flag));
}

void ReviewCommands::OnFlag() {
    if (!Target())
        return;
    if (const std::optional<FlagAnswer> answer = Prompts.Flag())
        FlagAs(*answer);
}

void ReviewCommands::OnMerge() {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return;
    const qins::PageStore& page = Reviewed().Page();
    const qins::TextLine& line = page.TextLines[static_cast<std::size_t>(target->Line)];
    bool keepNext = false;
    if (target->Char + 1 < line.CharCount) {
        const qins::CharRecord& kept = CharOf(page, *target);
        const qins::CharRecord& next = CharOf(page, {target->Line, target->Char + 1});
        if (kept.Code[0] != next.Code[0] || kept.Code[1] != next.Code[1]) {
            const std::optional<int> choice = Prompts.Choose(
                QStringLiteral("Merge character %1 %2 with the next, %3: which code does the "
                               "merged character keep?")
                    .arg(target->Char)
                    .arg(CodeShown(kept.Code), CodeShown(next.Code)),
                {QStringLiteral("Keep %1").arg(CodeShown(kept.Code)),
                 QStringLiteral("Keep %1").arg(CodeShown(next.Code))});
            if (!choice)
                return;
            keepNext = *choice == 1;
        }
    }
    Decide(qins::dataset::MergeWithNext(page, *target, keepNext));
}

void ReviewCommands::OnDeleteCharacter() {
    const std::optional<qins::CharRef> target = Target();
    if (!target)
        return;
    const qins::PageStore& page = Reviewed().Page();
    const qins::TextLine& line = page.TextLines[static_cast<std::size_t>(target->Line)];
    QStringList choices{QStringLiteral("To no character")};
    std::vector<std::optional<std::int32_t>> to{std::nullopt};
    if (target->Char > 0) {
        choices << QStringLiteral("To the previous, %1")
                       .arg(CodeShown(CharOf(page, {target->Line, target->Char - 1}).Code));
        to.emplace_back(target->Char - 1);
    }
    if (target->Char + 1 < line.CharCount) {
        choices << QStringLiteral("To the next, %1")
                       .arg(CodeShown(CharOf(page, {target->Line, target->Char + 1}).Code));
        to.emplace_back(target->Char + 1);
    }
    const std::optional<int> choice =
        Prompts.Choose(QStringLiteral("Delete character %1 %2: where do its strokes go?")
                           .arg(target->Char)
                           .arg(CodeShown(CharOf(page, *target).Code)),
                       choices);
    if (!choice)
        return;
    if (Decide(
            qins::dataset::DeleteCharacter(page, *target, to[static_cast<std::size_t>(*choice)])))
        View.Inspector().SelectCharacter(std::nullopt);
}

const std::vector<std::int32_t>& ReviewCommands::SelectedStrokes() {
    const std::pair<std::string, std::int32_t> shown{View.ShownFile(), View.Page().PageCounter};
    if (shown != StrokesPage) {
        Strokes.clear();
        StrokesPage = shown;
    }
    return Strokes;
}

void ReviewCommands::UpdateStrokeSelection() {
    View.Widget().viewport()->update();
}

void ReviewCommands::OnGiveStrokes(StrokesTo where) {
    const std::vector<std::int32_t> strokes = SelectedStrokes();
    if (strokes.empty()) {
        Refuse(QStringLiteral("Select strokes first: Shift+drag a band round them (Shift+click "
                              "adds or removes one)."));
        return;
    }
    qins::PageStore& page = Reviewed().Page();
    bool done = false;
    if (where == StrokesTo::NewCharacter) {
        // The line of the selected character, else the one that lists the strokes.
        std::optional<std::int32_t> line;
        if (const std::optional<qins::CharRef> selected = SelectedOnReview())
            line = selected->Line;
        for (std::int32_t l = 0; l < page.LineCount && !line; ++l) {
            const qins::TextLine& text = page.TextLines[static_cast<std::size_t>(l)];
            if (text.StrokeIndices != nullptr &&
                std::find(text.StrokeIndices.get(), text.StrokeIndices.get() + text.StrokeCount,
                          strokes.front()) != text.StrokeIndices.get() + text.StrokeCount)
                line = l;
        }
        if (!line) {
            Refuse(QStringLiteral("The strokes are in no line: select a character of the line "
                                  "they belong to."));
            return;
        }
        const std::optional<qins::dataset::CodeBytes> code =
            AskCode(QStringLiteral("not set yet: it is a new character"));
        if (!code)
            return;
        done = Decide(qins::dataset::GiveStrokesToNew(page, *line, strokes, *code));
    } else {
        const std::optional<qins::CharRef> target = Target();
        if (!target)
            return;
        const int step = where == StrokesTo::Next ? 1 : where == StrokesTo::Previous ? -1 : 0;
        done = Decide(qins::dataset::GiveStrokes(page, target->Line, strokes, target->Char + step));
    }
    if (done) {
        Strokes.clear();
        UpdateStrokeSelection();
    }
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
    SelectedStrokes();
    if (!Strokes.empty()) {
        const auto at = std::find(Strokes.begin(), Strokes.end(), stroke);
        if (at == Strokes.end())
            Strokes.push_back(stroke);
        else
            Strokes.erase(at);
        UpdateStrokeSelection();
        return;
    }
    if (const std::optional<qins::CharRef> target = Target())
        Decide(qins::dataset::StrokeClicked(Reviewed().Page(), *target, stroke));
}

bool ReviewCommands::BandEvent(QEvent* event) {
    if (Replaying)
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::ShiftModifier))
            return false;
        BandStart = at;
        return true;
    }
    if (!BandStart)
        return false;
    if (type == QEvent::MouseMove) {
        if (Band == nullptr &&
            (at - *BandStart).manhattanLength() < QApplication::startDragDistance())
            return true;
        if (Band == nullptr)
            Band = new QRubberBand(QRubberBand::Rectangle, View.Widget().viewport());
        Band->setGeometry(QRect(*BandStart, at).normalized());
        Band->show();
        return true;
    }
    // Released: a band selects what it holds; a click goes on to the inspector as a click.
    const QPoint start = *BandStart;
    BandStart.reset();
    if (Band != nullptr) {
        Band->hide();
        Band->deleteLater();
        SelectStrokesIn(QRect(start, at).normalized());
        Band = nullptr;
        return true;
    }
    Replaying = true;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), mouse->globalPosition(),
                      Qt::LeftButton, Qt::LeftButton, mouse->modifiers());
    QApplication::sendEvent(View.Widget().viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start), mouse->globalPosition(),
                        Qt::LeftButton, Qt::NoButton, mouse->modifiers());
    QApplication::sendEvent(View.Widget().viewport(), &release);
    Replaying = false;
    return true;
}

void ReviewCommands::SelectStrokesIn(const QRect& band) {
    const qins::PageStore& store = View.Page();
    SelectedStrokes();
    Strokes.clear();
    const QPoint scroll(View.Widget().horizontalScrollBar()->value(),
                        View.Widget().verticalScrollBar()->value());
    for (std::int32_t s = 0; s < store.StrokeCount; ++s) {
        const auto first =
            static_cast<std::size_t>(store.StrokeStarts[static_cast<std::size_t>(s)]);
        const auto count = store.StrokePointCounts[static_cast<std::size_t>(s)];
        bool inside = count > 0;
        for (std::int32_t k = 0; k < count && inside; ++k) {
            const qins::InkPoint& p = store.InkPoints[first + static_cast<std::size_t>(k)];
            const QPointF device(store.DrawOrigin.x + p.x * store.ViewScale - scroll.x(),
                                 store.DrawOrigin.y - p.y * store.ViewScale - scroll.y());
            inside = QRectF(band).adjusted(-0.5, -0.5, 0.5, 0.5).contains(device);
        }
        if (inside)
            Strokes.push_back(s);
    }
    Frame.statusBar()->showMessage(
        Strokes.empty()
            ? QStringLiteral("No stroke lies wholly inside the band")
            : QStringLiteral("%1 strokes selected: Ctrl+Shift+G gives them to the selected "
                             "character, Ctrl+Shift+Left or Right to its neighbour, Ctrl+Shift+N "
                             "to a new one")
                  .arg(Strokes.size()));
    UpdateStrokeSelection();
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
                View.Widget().setFocus(Qt::OtherFocusReason);
            }
        });
    }
    Dock->show();
    Dock->raise();
}

bool ReviewCommands::ShowCell(GalleryWindow& gallery, const QListWidgetItem& cell) {
    const qins::dataset::SampleRef& place = gallery.PlaceOf(cell);
    if (View.ShowCharacter(place.Path, static_cast<std::int32_t>(place.PagePosition),
                           {place.Line, place.Char}))
        return true;
    Refuse(QStringLiteral("The sample is no longer where the gallery found it."));
    return false;
}

void ReviewCommands::ShowDecisionsIn(GalleryWindow& gallery, int first) {
    if (!Review.IsOpen())
        return;
    if (!DecidedCurrent) {
        Decided.clear();
        const std::vector<const ReviewEntry*> inForce =
            qins::dataset::DecisionsInForce(Review.File()->Entries());
        for (const ReviewEntry* entry : inForce)
            if (entry->Action == ReviewAction::Relabel)
                Decided[{Review.SamplePathOf(*entry), entry->Page, entry->Line, entry->Char}] = {
                    QStringLiteral("\u2192 %1").arg(CodeShown(entry->New.data())), entry->Old,
                    true};
        for (const ReviewEntry* flag : qins::dataset::FlagsInForce(inForce))
            Decided.try_emplace(
                {Review.SamplePathOf(*flag), flag->Page, flag->Line, flag->Char},
                SampleDecision{
                    QStringLiteral("flag: %1").arg(QString::fromStdString(flag->Category)),
                    {},
                    false});
        DecidedCurrent = true;
    }
    if (Decided.empty())
        return;
    const qins::dataset::CodeBytes code{static_cast<unsigned char>(gallery.Code() >> 8),
                                        static_cast<unsigned char>(gallery.Code())};
    for (int row = first; row < gallery.Cells().count(); ++row) {
        QListWidgetItem* cell = gallery.Cells().item(row);
        const qins::dataset::SampleRef place = gallery.PlaceOf(*cell);
        const auto found =
            Decided.find({NormalPath(place.Path), place.PagePosition, place.Line, place.Char});
        if (found != Decided.end())
            gallery.ShowDecided(*cell, found->second.Text,
                                found->second.Relabelled && found->second.From == code);
    }
}

void ReviewCommands::TakeDecisionsFrom(GalleryWindow& gallery) {
    // What the review decided on the samples shows as the scan finds them.
    connect(&gallery, &GalleryWindow::cellsAdded, this, [this, &gallery](int count) {
        ShowDecisionsIn(gallery, gallery.Cells().count() - count);
    });
    // Each decision is asked once and made on every cell chosen, one entry each.
    const auto bind = [this, &gallery](const char* name, const char* keys, auto decide) {
        auto* action = new QAction(&gallery);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence::fromString(QString::fromLatin1(keys)));
        action->setShortcutContext(Qt::WindowShortcut);
        gallery.addAction(action);
        connect(action, &QAction::triggered, this, [this, &gallery, decide] {
            const std::vector<QListWidgetItem*> cells = gallery.ChosenCells();
            if (cells.empty()) {
                Refuse(QStringLiteral("Choose samples (click, Ctrl+click, Shift+click or drag a "
                                      "band) to decide on them."));
                return;
            }
            decide(gallery, cells);
        });
    };
    bind("GalleryRelabel", "F2",
         [this](GalleryWindow& shown, const std::vector<QListWidgetItem*>& cells) {
             const unsigned char code[2] = {static_cast<unsigned char>(shown.Code() >> 8),
                                            static_cast<unsigned char>(shown.Code())};
             const std::optional<qins::dataset::CodeBytes> to =
                 AskCode(cells.size() == 1 ? CodeShown(code)
                                           : QStringLiteral("%1 in each of the %2 samples chosen")
                                                 .arg(CodeShown(code))
                                                 .arg(cells.size()));
             if (!to)
                 return;
             for (QListWidgetItem* cell : cells) {
                 if (!ShowCell(shown, *cell) || !RelabelTo(*to))
                     break;
                 shown.ShowDecided(*cell, QStringLiteral("\u2192 %1").arg(CodeShown(to->data())),
                                   true);
             }
         });
    bind("GalleryFlag", "Ctrl+B",
         [this](GalleryWindow& shown, const std::vector<QListWidgetItem*>& cells) {
             const std::optional<FlagAnswer> answer = Prompts.Flag();
             if (!answer)
                 return;
             for (QListWidgetItem* cell : cells) {
                 if (!ShowCell(shown, *cell) || !FlagAs(*answer))
                     break;
                 shown.ShowDecided(*cell, QStringLiteral("flag: %1").arg(answer->Category), false);
             }
         });
}

void ReviewCommands::Refresh() {
    PageCurrent = false;
    QString text;
    QString problems;
    if (Review.IsOpen() && !View.ShownFile().empty()) {
        const std::size_t count =
            Review.DecisionsOn(View.ShownFile(), View.Page().PageCounter).size();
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
    View.Widget().viewport()->update();
}

void BindReviewCommands(QMainWindow& frame, CommandActions& commands, PageView& view) {
    auto* review = new ReviewCommands(frame, view);
    commands.Bind(ID_FILE_OPEN_REVIEW, [review] { review->OnOpenReview(); });
    commands.Bind(ID_REVIEW_RELABEL, [review] { review->OnRelabel(); });
    commands.Bind(ID_REVIEW_FLAG, [review] { review->OnFlag(); });
    commands.Bind(ID_REVIEW_MERGE, [review] { review->OnMerge(); });
    commands.Bind(ID_REVIEW_UNDO, [review] { review->OnUndo(); });
    commands.Bind(ID_REVIEW_REDO, [review] { review->OnRedo(); });
    commands.Bind(ID_REVIEW_DOCK, [review] { review->OnShowDock(); });
    using To = ReviewCommands::StrokesTo;
    commands.Bind(ID_REVIEW_GIVE_TO_SELECTED, [review] { review->OnGiveStrokes(To::Selected); });
    commands.Bind(ID_REVIEW_GIVE_TO_NEXT, [review] { review->OnGiveStrokes(To::Next); });
    commands.Bind(ID_REVIEW_GIVE_TO_PREVIOUS, [review] { review->OnGiveStrokes(To::Previous); });
    commands.Bind(ID_REVIEW_NEW_CHARACTER, [review] { review->OnGiveStrokes(To::NewCharacter); });
    commands.Bind(ID_REVIEW_DELETE_CHARACTER, [review] { review->OnDeleteCharacter(); });
    PageInspector& inspector = view.Inspector();
    inspector.SetStrokeClick([review](std::int32_t stroke) { review->OnStrokeClicked(stroke); });
    inspector.SetReviewOverlay([review, &view](QPainter& painter) {
        if (review->Session().IsOpen() && view.Page().FileKind == qins::QINS)
            DrawReviewMarks(painter, review->Reviewed(), view.Page(), view.Widget().font());
        DrawStrokeSelection(painter, view.Page(), review->SelectedStrokes());
    });
    // The inspector works on the reviewed page while the page shown has decisions; whether it
    // has is asked again (once) when the review, the file or the page changes, not per event.
    auto decided = std::make_shared<std::optional<bool>>();
    inspector.SetInspectedPage(
        [review, &view, decided]() -> qins::PageStore* {
            if (!*decided)
                *decided = review->Session().IsOpen() && view.Page().FileKind == qins::QINS &&
                           !review->Session()
                                .DecisionsOn(view.ShownFile(), view.Page().PageCounter)
                                .empty();
            return **decided ? &review->Reviewed().Page() : nullptr;
        },
        [review](qins::CharRef read) { return review->Reviewed().ReviewedAs(read); },
        [review](qins::CharRef reviewed) { return review->Reviewed().ReadAs(reviewed); });
    const auto changed = [&inspector, decided] {
        decided->reset();
        inspector.InspectedPageChanged();
    };
    QObject::connect(&review->Session(), &ReviewSession::changed, review, changed);
    view.OnFileShown(*review, changed);
    view.OnViewStateChanged(*review, changed);
}
