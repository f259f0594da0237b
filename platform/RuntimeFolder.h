#pragma once

#include <string>

namespace qins {

// Qt keeps per-user runtime files in XDG_RUNTIME_DIR, which a desktop login provides; started
// without one (as root on a server, in CI, over ssh) it warns on every start. This names a
// folder of the user's own instead: BASE/qins-runtime-UID, made with mode 0700 when it is not
// there, and used only when it is a real folder (not a link) that the user owns, whose mode
// is then kept at 0700. A runtime folder the session names is left as it is. The folder stays,
// so that one folder serves every run, however the run ends. Call it before the Qt
// application object, while the program has one thread. The folder named, or empty when the
// session has one or none could be made (Qt then falls back on its own, as before).
std::string UsePrivateRuntimeFolder(const std::string& base = "/tmp");

} // namespace qins
