#pragma once

#include <filesystem>
#include <string>

namespace qins::testkit {

// A folder of its own under the system's temporary folder, removed with everything in it (its
// unreadable folders too) when the test is done with it, so that runs side by side never share
// a name.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return Root; }
    std::string PathOf(const std::string& name) const { return (Root / name).string(); }

private:
    std::filesystem::path Root;
};

} // namespace qins::testkit
