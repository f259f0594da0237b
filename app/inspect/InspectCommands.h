#pragma once

class CMainFrame;
class PageInspector;

// Binds the View menu's inspecting items to the view's inspector: "Show lines" and "Colour
// strokes by order" as check items, "Replay strokes".
void BindInspectCommands(CMainFrame& frame, PageInspector& inspector);
