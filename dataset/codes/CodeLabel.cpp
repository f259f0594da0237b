/*
 * Unpacks a code held as one number and hands its bytes to the functions that write hex or the
 * cell's label.
 */
#include "dataset/codes/CodeLabel.h"

#include "dataset/codes/CodeText.h"
#include "display/CodeCellLabel.h"
#include "output/JsonText.h"

namespace qins::dataset {

std::array<unsigned char, 3> CodeBytes(std::uint16_t code) {
    // 0xB0A1 becomes 0xB0, 0xA1, 0.
    return {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code & 0xFF), 0};
}

std::string CodeHexOf(std::uint16_t code) {
    return CodeHex(CodeBytes(code).data());
}

std::string CodeLabel(std::uint16_t code) {
    return Utf8Of(LabelOfCode(CodeBytes(code).data()).Text);
}

} // namespace qins::dataset
