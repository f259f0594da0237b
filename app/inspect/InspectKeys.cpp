/*
 * Two tables bind keys to actions, one for inspecting and one for a running replay, and hold the
 * texts that describe them. The lookups walk the same tables that are handed out as spans, so a
 * changed row changes both the key and its description.
 */
#include "app/inspect/InspectKeys.h"

#include <QKeyEvent>

namespace {

// A row with key 0 is there for its description and is skipped by the lookup.
constexpr InspectKeyBinding InspectKeys[] = {
    {0, InspectKey::None, "Click", "Select the character under the pointer"},
    {Qt::Key_Tab, InspectKey::NextCharacter, "Tab", "Select the next character in line order"},
    {Qt::Key_Backtab, InspectKey::PreviousCharacter, "Shift+Tab",
     "Select the previous character in line order"},
    {Qt::Key_Escape, InspectKey::Clear, "Esc", "Clear the selection, or hide the damage banner"},
    {Qt::Key_R, InspectKey::Replay, "R", "Replay the strokes in pen order"},
};

// The last row matches no event, having neither text nor key; ReplayKeyOf gives Stop by falling
// through.
constexpr ReplayKeyBinding ReplayKeys[] = {
    {"[", 0, ReplayKey::Slower, "[", "Replay: slower"},
    {"]", 0, ReplayKey::Faster, "]", "Replay: faster"},
    {nullptr, Qt::Key_Space, ReplayKey::FastForward, "Space", "Replay: fast-forward"},
    {nullptr, 0, ReplayKey::Stop, "Any other key, click",
     "Replay: stop (a key but Esc and R goes on to do its work)"},
};

} // namespace

std::span<const InspectKeyBinding> InspectKeyBindings() {
    return InspectKeys;
}

InspectKey InspectKeyOf(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return InspectKey::None;
    }
    // Shift+Tab comes as Backtab from most keyboards, as Tab with Shift from some.
    const int key = event.key() == Qt::Key_Tab && (event.modifiers() & Qt::ShiftModifier)
                        ? Qt::Key_Backtab
                        : event.key();
    for (const InspectKeyBinding& binding : InspectKeys) {
        if (binding.QtKey != 0 && binding.QtKey == key) {
            return binding.Action;
        }
    }
    return InspectKey::None;
}

std::span<const ReplayKeyBinding> ReplayKeyBindings() {
    return ReplayKeys;
}

ReplayKey ReplayKeyOf(const QKeyEvent& event) {
    for (const ReplayKeyBinding& binding : ReplayKeys) {
        // Matched by the text typed, a bracket counts wherever the keyboard has it, also when it
        // takes AltGr; modifiers are not looked at here.
        const bool matches = binding.Typed != nullptr
                                 ? event.text() == QLatin1String(binding.Typed)
                                 : binding.QtKey != 0 && event.key() == binding.QtKey;
        if (matches) {
            return binding.Action;
        }
    }
    return ReplayKey::Stop;
}
