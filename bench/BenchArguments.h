// A plain benchmark program's own argument, told apart from the options meant for Google
// Benchmark that scripts/run-benchmarks.sh gives every benchmark program.
#pragma once

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace qins::bench {

// The first argument, unless there is none or it is an option.
inline std::optional<std::string> OwnArgument(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-')
        return std::nullopt;
    return std::string(argv[1]);
}

// The first argument as a count, else fallback.
inline int CountArgument(int argc, char** argv, int fallback) {
    const std::optional<std::string> own = OwnArgument(argc, argv);
    if (!own || own->empty() || std::isdigit(static_cast<unsigned char>(own->front())) == 0)
        return fallback;
    return std::atoi(own->c_str());
}

} // namespace qins::bench
