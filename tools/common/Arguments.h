#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qins::tools {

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
};

} // namespace qins::tools
