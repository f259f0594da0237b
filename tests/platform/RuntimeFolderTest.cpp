#include "platform/RuntimeFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets or clears XDG_RUNTIME_DIR for one test, and puts back what was there.
class RuntimeVariable {
public:
    explicit RuntimeVariable(const char* value) {
        if (const char* was = std::getenv("XDG_RUNTIME_DIR"))
            Saved = was;
        value ? setenv("XDG_RUNTIME_DIR", value, 1) : unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeVariable() {
        Saved ? setenv("XDG_RUNTIME_DIR", Saved->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> Saved;
};

TEST(PrivateRuntimeFolderTest, WithoutALoginTheProcessGetsAPrivateFolderForItsLife) {
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const RuntimeVariable variable(unset);
        std::string made;
        {
            const qins::PrivateRuntimeFolder folder;
            made = folder.Path();
            ASSERT_FALSE(made.empty());
            EXPECT_EQ(made.rfind("/tmp/", 0), 0u);
            ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
            EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), made);
            struct stat info {};
            ASSERT_EQ(stat(made.c_str(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 07777, 0700u);
            EXPECT_EQ(info.st_uid, geteuid());
            // What Qt leaves there goes with it.
            fs::create_directory(made + "/sub");
        }
        EXPECT_FALSE(fs::exists(made));
        EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR") == nullptr, unset == nullptr);
    }
}

TEST(PrivateRuntimeFolderTest, AFolderTheSessionNamesIsLeftAsItIs) {
    const RuntimeVariable variable("/run/user/4242");
    {
        const qins::PrivateRuntimeFolder folder;
        EXPECT_TRUE(folder.Path().empty());
    }
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), "/run/user/4242");
}

} // namespace
