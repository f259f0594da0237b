/*
 * Reports misuse; usage is printed unchanged, so it brings its own newline.
 */
#include "tools/qinstool/CommandLine.h"

#include <iostream>

namespace qins {

int UsageError(const std::string& problem, const char* usage) {
    std::cerr << "qinstool: " << problem << "\n" << usage;
    return 2;
}

} // namespace qins
