#pragma once

#include "browse/KeyNavigation.h"
#include "browse/OpenCommand.h"
#include "sample/PageStore.h"
#include "tests/support/FakeViewHost.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace qins::testing {

// A folder of its own under the temporary folder, removed with everything in it.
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

// A sample file whose pages carry the given page numbers, each one stroke in one text line
// (and, for QINS, one character).
void WriteSampleFile(const std::filesystem::path& path, std::int32_t kind,
                     const std::vector<std::int32_t>& pageNumbers);

// A view's store and host on a folder of fixture files, with the current directory put back
// after each test.
class BrowseTest : public ::testing::Test {
protected:
    BrowseTest();
    ~BrowseTest() override;

    void Write(const std::string& name, std::int32_t kind,
               const std::vector<std::int32_t>& pageNumbers = {1}) {
        WriteSampleFile(Folder.Path() / name, kind, pageNumbers);
    }
    bool Open(const std::string& name) { return OpenChosenPath(*Store, Host, Folder.PathOf(name)); }
    bool Key(std::uint32_t virtualKey, std::uint32_t repeatCount = 1) {
        return OnKeyDown(*Store, Host, Browsing, virtualKey, repeatCount, 0);
    }

    std::unique_ptr<PageStore> Store = std::make_unique<PageStore>();
    FakeViewHost Host;
    KeyBrowsing Browsing;
    TempFolder Folder;

private:
    std::filesystem::path StartDirectory;
};

} // namespace qins::testing
