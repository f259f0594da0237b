#pragma once

#include "sample/PageDamage.h"

#include <concepts>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace qins {

// A fault prints as its name, so that a failed comparison says TooManyLines, not a number.
inline void PrintTo(ReadFault fault, std::ostream* out) {
    switch (fault) {
    case ReadFault::None:
        *out << "None";
        return;
    case ReadFault::CutShort:
        *out << "CutShort";
        return;
    case ReadFault::ReadError:
        *out << "ReadError";
        return;
    case ReadFault::NegativeCount:
        *out << "NegativeCount";
        return;
    case ReadFault::TooManyStrokes:
        *out << "TooManyStrokes";
        return;
    case ReadFault::TooManyPoints:
        *out << "TooManyPoints";
        return;
    case ReadFault::TooManyLines:
        *out << "TooManyLines";
        return;
    case ReadFault::TooManyChars:
        *out << "TooManyChars";
        return;
    case ReadFault::BadStrokeIndex:
        *out << "BadStrokeIndex";
        return;
    case ReadFault::TooManyPages:
        *out << "TooManyPages";
        return;
    }
    *out << "ReadFault(" << static_cast<int>(fault) << ")";
}

// A case of a table that has a name.
template <typename Case>
concept NamedCase = requires(const Case& c) {
    { c.name } -> std::convertible_to<std::string_view>;
};

// A named case prints as its name. Tables in a test file's own unnamed namespace bring it in
// with `using qins::PrintTo;`, so that GoogleTest finds it for their cases.
template <NamedCase Case> void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The last argument of INSTANTIATE_TEST_SUITE_P: each case's test is named after the case.
struct CaseName {
    template <NamedCase Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return std::string(info.param.name);
    }
};

} // namespace qins
