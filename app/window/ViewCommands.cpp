/*
 * Connects command ids to the view and its inspector, so that triggering a menu item, toolbar
 * button or key calls the matching method. BindViewCommands hands each group to its binder, and
 * every binding goes through CommandActions::Bind, which also enables the action. The handlers
 * hold references to the view and the inspector, so both must outlive the actions' use.
 */
#include "app/window/ViewCommands.h"

#include "app/inspect/PageInspector.h"
#include "app/window/CQINSViewView.h"
#include "app/window/CommandActions.h"
#include "res/ResourceIds.h"

#include <QAction>

using namespace qins::res;

// One binder per group of commands; BindViewCommands runs each once. A new group gets a binder
// of its own here and one call there.
namespace {

void BindPageCommands(CommandActions& commands, CQINSViewView& view) {
    commands.Bind(ID_FILE_OPEN, [&view] { view.OnFileOpen(); });
    commands.Bind(ID_ZOOM_IN, [&view] { view.OnZoomIn(); });
    commands.Bind(ID_ZOOM_OUT, [&view] { view.OnZoomOut(); });
    commands.Bind(ID_SPACING_LARGER, [&view] { view.OnSpacingLarger(); });
    commands.Bind(ID_SPACING_NORMAL, [&view] { view.OnSpacingNormal(); });
    commands.Bind(ID_VIEW_FIT_PAGE, [&view] { view.OnFitPage(); });
    commands.Bind(ID_VIEW_FIT_WIDTH, [&view] { view.OnFitWidth(); });
    commands.Bind(ID_VIEW_GO_TO_PAGE, [&view] { view.OnGoToPage(); });
    commands.Bind(ID_VIEW_RELOAD, [&view] { view.OnReload(); });
    commands.Bind(ID_EDIT_COPY, [&view] { view.OnCopyPage(); });
}

void BindPrintCommands(CommandActions& commands, CQINSViewView& view,
                       const PrinterSource& printer) {
    // The printer source is captured by copy, because the handler runs long after the reference
    // passed in may have ended. It is called at each trigger, not at binding, so the printer is
    // fetched only when printing is asked for.
    commands.Bind(ID_FILE_PRINT, [&view, printer] { view.OnFilePrint(printer()); });
    commands.Bind(ID_FILE_PRINT_PREVIEW, [&view, printer] { view.OnFilePrintPreview(printer()); });
}

// A check item, unchecked at start, that passes its state on.
template <class Set> void BindCheck(CommandActions& commands, int id, Set set) {
    QAction* item = commands.Find(id);
    item->setCheckable(true);
    item->setChecked(false);
    // QAction flips a checkable item before it emits triggered, so isChecked() already gives the
    // new state. The setChecked call above does not emit triggered, so set first runs when the
    // user picks the item.
    commands.Bind(id, [item, set] { set(item->isChecked()); });
}

void BindInspectCommands(CommandActions& commands, PageInspector& inspector) {
    BindCheck(commands, ID_VIEW_SHOW_LINES, [&inspector](bool on) { inspector.SetShowLines(on); });
    BindCheck(commands, ID_VIEW_STROKE_ORDER,
              [&inspector](bool on) { inspector.SetStrokeOrder(on); });
    commands.Bind(ID_VIEW_REPLAY_STROKES, [&inspector] { inspector.StartReplay(); });
}

} // namespace

void BindViewCommands(CommandActions& commands, CQINSViewView& view, const PrinterSource& printer) {
    BindPageCommands(commands, view);
    BindPrintCommands(commands, view, printer);
    // The inspector is taken from the view once, here, and the handlers keep using that same
    // object.
    BindInspectCommands(commands, view.Inspector());
}
