#include "app/dataset/CodeName.h"

#include "dataset/CodeQuery.h"
#include "dataset/CodeText.h"
#include "sample/PageStore.h"

#include <array>

namespace {

std::array<unsigned char, 3> BytesOf(std::uint16_t code) {
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF), 0};
}

QString Hex(std::uint16_t code) {
    return QString::fromStdString(qins::dataset::CodeHex(BytesOf(code).data()));
}

} // namespace

QString CodeLabel(std::uint16_t code) {
    const std::optional<std::string> text = qins::dataset::ShownCodeTextUtf8(BytesOf(code).data());
    return text ? QString::fromStdString(*text) : Hex(code);
}

QString CodeName(std::uint16_t code) {
    const std::optional<std::string> text = qins::dataset::ShownCodeTextUtf8(BytesOf(code).data());
    return text ? QStringLiteral("%1 (%2)").arg(QString::fromStdString(*text), Hex(code))
                : Hex(code);
}

std::uint16_t CodeOfCharacter(const qins::PageStore& store, std::int32_t line, std::int32_t c) {
    return qins::dataset::CodeValue(
        store.TextLines[static_cast<std::size_t>(line)].Chars[static_cast<std::size_t>(c)].Code);
}
