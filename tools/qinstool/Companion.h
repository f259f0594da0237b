#pragma once

#include <string>
#include <vector>

namespace qins {

// Runs the command in qinstool-draw, the companion that holds the commands that draw (on Qt),
// with the same arguments: it replaces this process. The companion is looked for beside this
// executable, then in ../libexec/qinsview/ from it. Returns only when it cannot be run, with
// the exit status 2, having said why.
int RunInCompanion(char** argv);

// A command that draws: render of a plain page whose label cells are all kept is drawn here,
// without Qt (RenderWithoutQt); everything else runs in the companion.
int RunDrawingCommand(char** argv, const std::vector<std::string>& args);

} // namespace qins
