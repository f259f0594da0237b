#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qins::tools {

// The values a numeric option takes: a whole number (or a decimal, for a floating Number) from
// Least to Most, or above Least when AboveLeast; and, when Or is given, that word, which
// means OrMeans.
template <class Number> struct NumberBounds {
    Number Least;
    Number Most = std::numeric_limits<Number>::max();
    bool AboveLeast = false;
    std::string_view Or = {};
    Number OrMeans = {};
};

// The number the whole of text is, within bounds (the word of Or aside); none when it is
// not one, or is out of them.
template <class Number>
std::optional<Number> NumberIn(std::string_view text, const NumberBounds<Number>& bounds) {
    Number value{};
    const char* const end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if constexpr (std::floating_point<Number>)
        if (std::isnan(value))
            return std::nullopt;
    if (text.empty() || error != std::errc() || at != end || value < bounds.Least ||
        (bounds.AboveLeast && !(value > bounds.Least)) || value > bounds.Most)
        return std::nullopt;
    return value;
}

// The one wording of a numeric option's refusal: "--jobs takes a whole number from 1 to 1024",
// "--min-samples takes a whole number from 1 up", "--scale takes a number above 0",
// "--top takes a whole number from 1 up, or all".
std::string NumberRefusal(std::string_view option, bool whole, const std::string& least,
                          const std::string& most, bool above, std::string_view orWord);

// Walks a command's arguments: options ("-j 4", "-j4", "--jobs 4", "--jobs=4", "-r", "-rq")
// and operands, in any order; "--" ends the options. Short options that take no value may be
// grouped.
class ArgumentCursor {
public:
    explicit ArgumentCursor(std::vector<std::string> args) : Args(std::move(args)) {}

    bool AtEnd() const { return At >= Args.size() && Grouped.empty(); }

    // True, taking it, when the option at hand is the flag.
    bool Flag(char shortName, std::string_view longName);
    bool Flag(std::string_view longName) { return Flag('\0', longName); }

    // The value of the option at hand when it is this one: the option is taken, and a missing
    // value sets problem. None when the option at hand is another.
    std::optional<std::string> Value(char shortName, std::string_view longName,
                                     std::string& problem);
    std::optional<std::string> Value(std::string_view longName, std::string& problem) {
        return Value('\0', longName, problem);
    }

    // The value of the option at hand as a number within bounds, when it is this option: the
    // option is taken, and a missing value or one out of bounds sets problem (see
    // NumberRefusal). None when the option at hand is another.
    template <class N>
    std::optional<N> Number(char shortName, std::string_view longName,
                            const NumberBounds<N>& bounds, std::string& problem) {
        const std::optional<std::string> text = Value(shortName, longName, problem);
        if (!text || !problem.empty())
            return text ? std::optional<N>(bounds.Least) : std::nullopt;
        if (!bounds.Or.empty() && *text == bounds.Or)
            return bounds.OrMeans;
        if (const std::optional<N> value = NumberIn(*text, bounds))
            return value;
        problem = NumberRefusal(
            std::string(longName.empty() ? "-" : "--") +
                (longName.empty() ? std::string(1, shortName) : std::string(longName)),
            std::integral<N>, Text(bounds.Least),
            bounds.Most == std::numeric_limits<N>::max() ? std::string() : Text(bounds.Most),
            bounds.AboveLeast, bounds.Or);
        return bounds.Least;
    }
    template <class N>
    std::optional<N> Number(std::string_view longName, const NumberBounds<N>& bounds,
                            std::string& problem) {
        return Number('\0', longName, bounds, problem);
    }

    // Whether what is at hand is an option (not an operand); it is then the text named.
    bool AtOption() const;
    std::string OptionAtHand() const;

    // Takes the operand at hand.
    std::string Operand();

private:
    std::vector<std::string> Args;
    std::size_t At = 0;
    bool OptionsEnded = false;
    std::string Grouped; // short options left of a group such as "-rq"
    void SkipEndOfOptions();
    template <class N> static std::string Text(N value) {
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, value);
        return error == std::errc() ? std::string(text, end) : std::string();
    }
};

} // namespace qins::tools
