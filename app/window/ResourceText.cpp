/*
 * Converts string-table entries from UTF-8 and splits them at line breaks.
 */
#include "app/window/ResourceText.h"

#include "res/StringTable.h"

namespace {

QString EntryPart(int id, int part) {
    // For "Open a file\nOpen", part 0 is "Open a file" and part 1 "Open"; a missing part is empty.
    return ResourceString(id).section(QLatin1Char('\n'), part, part);
}

} // namespace

QString ResourceString(int id) {
    const std::string_view text = qins::res::LoadString(id);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString CommandPrompt(int id) {
    return EntryPart(id, 0);
}

QString CommandToolTip(int id) {
    return EntryPart(id, 1);
}
