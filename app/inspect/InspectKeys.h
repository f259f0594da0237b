#pragma once

#include <span>

class QKeyEvent;

// The inspector's keys, taken before the view's: a row names its key (Qt's; 0 for the
// pointer's click, which the inspector's mouse handling binds) and its line in Help > Keyboard
// shortcuts. None of them takes Ctrl, Alt or Meta.
enum class InspectKey { None, NextCharacter, PreviousCharacter, Clear, Replay };

struct InspectKeyBinding {
    int QtKey;
    InspectKey Action;
    const char* Keys;
    const char* Does;
};

std::span<const InspectKeyBinding> InspectKeyBindings();
InspectKey InspectKeyOf(const QKeyEvent& event);

// While a replay runs: "[" and "]" by the character typed, Space by its key; any other key
// stops it.
enum class ReplayKey { Stop, Slower, Faster, FastForward };

struct ReplayKeyBinding {
    const char* Typed; // null: matched by QtKey
    int QtKey;
    ReplayKey Action;
    const char* Keys;
    const char* Does;
};

std::span<const ReplayKeyBinding> ReplayKeyBindings();
ReplayKey ReplayKeyOf(const QKeyEvent& event);
