#pragma once

#include <functional>

class CommandActions;
class CQINSViewView;
class QPrinter;

// The printer that Print and Print Preview draw on, as Print Setup left it.
using PrinterSource = std::function<QPrinter&()>;

// Binds every command that the view and its inspector answer to its action: Open, the zoom,
// spacing and fit commands, Go to page, Reload, Copy, Print, Print Preview and the inspecting
// items of the View menu. Called once, at start-up.
void BindViewCommands(CommandActions& commands, CQINSViewView& view, const PrinterSource& printer);
