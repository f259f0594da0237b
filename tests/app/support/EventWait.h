#pragma once

namespace qins::apptest {

// How long a test waits for an event of the code under test (a count from its thread, a file
// watch, a window shown, a program ended) before it calls it lost. Far past what any load on
// the machine delays an event by: only a hang reaches it, and the test then says which
// condition it waited for before the test's own time runs out.
inline constexpr int EventWaitMs = 60000;

} // namespace qins::apptest
