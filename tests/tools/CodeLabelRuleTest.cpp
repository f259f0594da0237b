// One rule labels a code wherever it is written: the window's cell, the review dock and the
// inspector (through DecodedCode), the suspects dock, the gallery and the command line
// (through dataset's CodeLabel and the text shown beside a code's hex).
#include "dataset/codes/CodeLabel.h"
#include "dataset/codes/CodeText.h"
#include "display/CodeCellLabel.h"
#include "display/qt/DecodedCode.h"
#include "platform/CodeDecoding.h"

#include <QString>
#include <gtest/gtest.h>

namespace qins {
namespace {

TEST(CodeLabelRuleTest, EveryWriterOfACodeLabelsItTheSameWay) {
    const struct {
        unsigned char Code[3];
        const char* Label; // UTF-8
        bool InHex;
    } cases[] = {
        {{0xB0, 0xA1, 0}, "\xE5\x95\x8A", false}, // a plain code: U+554A
        {{0x41, 0x00, 0}, "A", false},            // a one-byte code
        {{0xFF, 0xFF, 0}, "FFFF", true},          // does not decode
        {{0xB0, 0x00, 0}, "B0", true},            // a lead byte alone: the one byte in hex
        {{0x07, 0x00, 0}, "07", true},            // a control character
        {{0x41, 0x0A, 0}, "410A", true},          // a letter and a new line
        {{0xC2, 0x85, 0}, "\xE8\x81\x9F", false}, // a trail byte in the C1 range: U+805F
        {{0x00, 0x41, 0}, "", false},             // no code
    };
    for (const auto& c : cases) {
        const QString expected = QString::fromUtf8(c.Label);
        const std::string hex = dataset::CodeHex(c.Code);
        const CodeCellLabel rule = LabelOfCode(c.Code);
        EXPECT_EQ(QString::fromUcs4(rule.Text.data(), static_cast<qsizetype>(rule.Text.size())),
                  expected)
            << hex;
        EXPECT_EQ(rule.InHex, c.InHex) << hex;
        // The window's cell, as the page is drawn.
        const CodeLabel cell = CodeLabelOf(c.Code, CodeByteCount(c.Code));
        EXPECT_EQ(cell.Text, expected) << hex;
        EXPECT_EQ(cell.InHex, c.InHex) << hex;
        // The review dock, its overlay and the inspector.
        EXPECT_EQ(CodeLabelText(c.Code), expected) << hex;
        // The suspects dock, the gallery's rows and the command line.
        const auto value = static_cast<std::uint16_t>(c.Code[0] << 8 | c.Code[1]);
        EXPECT_EQ(dataset::CodeLabel(value), c.Label) << hex;
        // The text shown beside the hex in a code's name and the gallery's caption.
        const std::optional<std::string> shown = dataset::ShownCodeTextUtf8(c.Code);
        if (c.InHex || *c.Label == '\0')
            EXPECT_FALSE(shown) << hex;
        else
            EXPECT_EQ(shown, std::optional<std::string>(c.Label)) << hex;
    }
}

} // namespace
} // namespace qins
