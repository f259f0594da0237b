/*
 * Ties menu commands to the inspector through handlers that hold it by reference, so it must live
 * as long as they can run.
 */
#include "app/inspect/InspectCommands.h"

#include "app/CMainFrame.h"
#include "app/inspect/PageInspector.h"
#include "res/ResourceIds.h"

#include <QAction>

using namespace qins::res;

namespace {

template <class Set> void BindCheck(CMainFrame& frame, int id, Set set) {
    QAction* item = frame.CommandAction(id);
    item->setCheckable(true);
    // Set here without calling set, so the item matches an inspector that starts with the option
    // off.
    item->setChecked(false);
    frame.Bind(id, [item, set] { set(item->isChecked()); });
}

} // namespace

void BindInspectCommands(CMainFrame& frame, PageInspector& inspector) {
    BindCheck(frame, ID_VIEW_SHOW_LINES, [&inspector](bool on) { inspector.SetShowLines(on); });
    BindCheck(frame, ID_VIEW_STROKE_ORDER, [&inspector](bool on) { inspector.SetStrokeOrder(on); });
    frame.Bind(ID_VIEW_REPLAY_STROKES, [&inspector] { inspector.StartReplay(); });
}
