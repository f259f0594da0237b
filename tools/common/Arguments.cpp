/*
 * Reads a command line through a cursor: At is the next argument, and Grouped holds the letters
 * left of a short group that At has already passed, which are used up before Args goes on. A
 * caller tries Flag and Value for the options it knows; a try that does not match leaves the
 * option in place for the next one.
 */
#include "tools/common/Arguments.h"

namespace qins::tools {

std::string NumberRefusal(std::string_view option, bool whole, const std::string& least,
                          const std::string& most, bool above, std::string_view orWord) {
    std::string text = std::string(option) + " takes " + (whole ? "a whole number " : "a number ");
    // With above set, most goes unmentioned; otherwise an empty most means no upper limit.
    if (above)
        text += "above " + least;
    else if (most.empty())
        text += "from " + least + " up";
    else
        text += "from " + least + " to " + most;
    if (!orWord.empty())
        text += ", or " + std::string(orWord);
    return text;
}

void ArgumentCursor::SkipEndOfOptions() {
    // Only the first "--" is dropped; a later one is an operand.
    if (!OptionsEnded && Grouped.empty() && At < Args.size() && Args[At] == "--") {
        OptionsEnded = true;
        ++At;
    }
}

bool ArgumentCursor::AtOption() const {
    if (!Grouped.empty())
        return true;
    if (OptionsEnded || At >= Args.size())
        return false;
    const std::string& arg = Args[At];
    // A lone "-" is an operand.
    return arg.size() > 1 && arg[0] == '-' && arg != "--";
}

std::string ArgumentCursor::OptionAtHand() const {
    if (!Grouped.empty())
        return std::string("-") + Grouped[0];
    const std::string& arg = Args[At];
    // "--jobs=4" gives "--jobs"; without '=' the whole argument is returned.
    return arg.substr(0, arg.find('='));
}

bool ArgumentCursor::Flag(char shortName, std::string_view longName) {
    SkipEndOfOptions();
    if (!AtOption())
        return false;
    if (!Grouped.empty()) {
        if (shortName == '\0' || Grouped[0] != shortName)
            return false;
        Grouped.erase(0, 1);
        return true;
    }
    const std::string& arg = Args[At];
    if (arg.size() > 2 && arg[1] == '-') {
        // The whole text is compared, so a flag written with "=1" does not match.
        if (std::string_view(arg).substr(2) != longName)
            return false;
        ++At;
        return true;
    }
    if (shortName == '\0' || arg[1] != shortName)
        return false;
    // "-rq" leaves "q" for the next call; "-r" leaves nothing.
    Grouped = arg.substr(2);
    ++At;
    return true;
}

std::optional<std::string> ArgumentCursor::Value(char shortName, std::string_view longName,
                                                 std::string& problem) {
    SkipEndOfOptions();
    if (!AtOption())
        return std::nullopt;
    // An empty string with problem set means the option was taken; nullopt means it was another
    // one.
    const auto missing = [&](const std::string& name) -> std::optional<std::string> {
        problem = name + " needs a value";
        return std::string();
    };
    if (!Grouped.empty()) {
        if (shortName == '\0' || Grouped[0] != shortName)
            return std::nullopt;
        // For "-rj4" Grouped is "j4" here and the value "4"; for "-rj 4" the rest is empty and At
        // already points at "4".
        std::string value = Grouped.substr(1);
        Grouped.clear();
        if (!value.empty())
            return value;
        if (At >= Args.size())
            return missing(std::string("-") + shortName);
        return Args[At++];
    }
    const std::string& arg = Args[At];
    if (arg.size() > 2 && arg[1] == '-') {
        const std::size_t equals = arg.find('=');
        // Without '=', equals is npos and the count stays huge, so substr runs to the end.
        if (std::string_view(arg).substr(2, equals - 2) != longName)
            return std::nullopt;
        ++At;
        if (equals != std::string::npos)
            return arg.substr(equals + 1);
        if (At >= Args.size())
            return missing("--" + std::string(longName));
        return Args[At++];
    }
    if (shortName == '\0' || arg[1] != shortName)
        return std::nullopt;
    ++At;
    if (arg.size() > 2)
        return arg.substr(2);
    if (At >= Args.size())
        return missing(std::string("-") + shortName);
    // The next argument is taken as the value even when it starts with '-'.
    return Args[At++];
}

std::string ArgumentCursor::Operand() {
    SkipEndOfOptions();
    return Args[At++];
}

} // namespace qins::tools
