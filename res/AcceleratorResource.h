#pragma once

#include <span>

namespace qins::res {

// One entry of the accelerator table: a key in Qt's portable key-sequence text and the command
// it sends. A typed-character entry matches the character from whichever key types it (the
// main block or the keypad), not one physical key.
struct Accelerator {
    const char* Key;
    int Id;
    bool TypedCharacter;
};

// The accelerator table IDR_MAINFRAME, in order.
std::span<const Accelerator> MainAccelerators();

} // namespace qins::res
