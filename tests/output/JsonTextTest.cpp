/*
 * Checks the text helpers for JSON output: one turns arbitrary bytes into valid UTF-8 and reports
 * whether they already were, the others spell bytes as hex and code points as UTF-8.
 */
#include "output/JsonText.h"

#include <gtest/gtest.h>

namespace qins {
namespace {

TEST(JsonTextTest, EachByteThatBeginsNoUtf8SequenceIsReplaced) {
    const std::string mark = "\xEF\xBF\xBD";
    // The literal before "A" is split in two because A is a hex digit and would be read into the
    // \x82 escape.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain/a.qins", "plain/a.qins"},
        {"caf\xC3\xA9 \xE5\x95\x8A \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE5\x95\x8A \xF0\x9F\x98\x80"},
        {"caf\xE9", "caf" + mark},
        {"\xC0\x80", mark + mark},                       // an overlong NUL
        {"\xED\xA0\x80", mark + mark + mark},            // a surrogate
        {"\xF4\x90\x80\x80", mark + mark + mark + mark}, // beyond U+10FFFF
        {"\xE2\x82", mark + mark},                       // cut short at the end
        {"\xE2\x82"
         "A",
         mark + mark + "A"}, // cut short before ASCII
        {"\xFF\xFE", mark + mark},
    };
    for (const auto& [bytes, text] : cases) {
        bool valid = false;
        EXPECT_EQ(Utf8OrReplaced(bytes, valid), text) << HexOf(bytes);
        EXPECT_EQ(valid, bytes == text) << HexOf(bytes);
    }
}

TEST(JsonTextTest, HexAndUtf8Of) {
    // The length is given because the string starts with a NUL, which would otherwise end it at
    // once.
    EXPECT_EQ(HexOf(std::string("\x00\xB0\xA1z", 4)), "00b0a17a");
    EXPECT_EQ(Utf8Of(U"A\u554A\U0001F600"), "A\xE5\x95\x8A\xF0\x9F\x98\x80");
}

} // namespace
} // namespace qins
