#pragma once

#include "tests/support/SampleFixture.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qins::testkit {

// A temporary folder of its own, with the tools' way of naming paths in it.
class ScratchFolder {
public:
    // The path of name in the folder, as the tools name it: the folder, "/", the name.
    std::string operator/(const std::string& name) const { return Root + "/" + name; }
    const std::string& Path() const { return Root; }

    // Writes a sample file (making its folders), one page of one stroke per page number.
    std::string Sample(const std::string& name, std::int32_t kind = QINS,
                       const std::vector<std::int32_t>& pages = {1}) const;
    std::string Bytes(const std::string& name, const std::vector<unsigned char>& bytes) const;

    // Everything in the folder: each path below it, with a file's bytes ("/" for a folder), so
    // that a test compares the folder before and after a command that is to write nothing.
    std::map<std::string, std::string> Snapshot() const;

private:
    TempFolder Folder;
    std::string Root = Folder.Path().string();
};

// A page of one stroke of two points in one text line; for QINS, one character of the code.
fixture::Page SmallPage(std::int32_t number, unsigned char first = 0xB0,
                        unsigned char second = 0xA1);

} // namespace qins::testkit
