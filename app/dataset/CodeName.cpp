/*
 * Turns two-byte dataset codes into the text the windows show, as hex, cell label or full name,
 * and reads a character's code out of a held page.
 */
#include "app/dataset/CodeName.h"

#include "dataset/codes/CodeLabel.h"
#include "dataset/codes/CodeQuery.h"
#include "dataset/codes/CodeText.h"
#include "sample/PageStore.h"

QString CodeHex(std::uint16_t code) {
    return QString::fromStdString(qins::dataset::CodeHexOf(code));
}

QString CodeCellText(std::uint16_t code) {
    return QString::fromStdString(qins::dataset::CodeLabel(code));
}

QString CodeName(std::uint16_t code) {
    const std::optional<std::string> text =
        qins::dataset::ShownCodeTextUtf8(qins::dataset::CodeBytes(code).data());
    return text ? QStringLiteral("%1 (%2)").arg(QString::fromStdString(*text), CodeHex(code))
                : CodeHex(code);
}

// Neither index is checked here, so both must lie within the page held.
std::uint16_t CodeOfCharacter(const qins::PageStore& store, std::int32_t line, std::int32_t c) {
    return qins::dataset::CodeValue(
        store.TextLines[static_cast<std::size_t>(line)].Chars[static_cast<std::size_t>(c)].Code);
}
