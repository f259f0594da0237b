/*
 * Checks when UsePrivateRuntimeFolder sets up a per-user folder with mode 0700 and names it in
 * XDG_RUNTIME_DIR, and when it declines and returns an empty string. The variable belongs to the
 * whole process, so a RuntimeVariable guard sets it before the call and puts it back afterwards;
 * the guard must still be alive when the variable is checked.
 */
#include "platform/RuntimeFolder.h"

#include "tests/support/TempFolder.h"

#include <cstdio>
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
    // The old value is copied first, since the pointer from getenv may not survive setenv or
    // unsetenv. Saved stays empty if the variable was unset, which the destructor tells apart from
    // one set to an empty string.
    explicit RuntimeVariable(const char* value) {
        if (const char* was = std::getenv("XDG_RUNTIME_DIR"))
            Saved = was;
        value ? setenv("XDG_RUNTIME_DIR", value, 1) : unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeVariable() {
        Saved ? setenv("XDG_RUNTIME_DIR", Saved->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeVariable(const RuntimeVariable&) = delete;
    RuntimeVariable& operator=(const RuntimeVariable&) = delete;

private:
    std::optional<std::string> Saved;
};

std::string Variable() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    return value ? value : "(unset)";
}

// A failed stat gives 0, which matches no mode expected here. The mask keeps the set-id and sticky
// bits, so an extra one of those fails the comparison too.
unsigned ModeOf(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(RuntimeFolderTest, WithoutALoginTheUserGetsAPrivateFolderOnceForEveryRun) {
    const qins::testkit::TempFolder base;
    const std::string expected =
        base.Path().string() + "/qins-runtime-" + std::to_string(geteuid());
    // The first pass creates the folder; the second finds it there and must return the same path.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        const RuntimeVariable variable(unset);
        EXPECT_EQ(qins::UsePrivateRuntimeFolder(base.Path().string()), expected);
        EXPECT_EQ(Variable(), expected);
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_EQ(ModeOf(expected), 0700u);
    }
    // Made open by someone else's umask or hand, it is closed again.
    chmod(expected.c_str(), 0755);
    const RuntimeVariable variable(nullptr);
    EXPECT_EQ(qins::UsePrivateRuntimeFolder(base.Path().string()), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);
}

TEST(RuntimeFolderTest, ALinkOrAFileInItsPlaceIsNeverUsed) {
    const qins::testkit::TempFolder base;
    const std::string name = base.Path().string() + "/qins-runtime-" + std::to_string(geteuid());
    // The link's target is a 0700 folder of the same user, so the link itself is the one reason
    // left to refuse it.
    fs::create_directory(base.Path().string() + "/elsewhere");
    chmod((base.Path().string() + "/elsewhere").c_str(), 0700);
    for (const bool link : {true, false}) {
        fs::remove(name);
        if (link)
            fs::create_directory_symlink(base.Path().string() + "/elsewhere", name);
        else
            std::fclose(std::fopen(name.c_str(), "w"));
        const RuntimeVariable variable(nullptr);
        EXPECT_EQ(qins::UsePrivateRuntimeFolder(base.Path().string()), "");
        EXPECT_EQ(Variable(), "(unset)");
    }
}

TEST(RuntimeFolderTest, AFolderTheSessionNamesIsLeftAsItIs) {
    const qins::testkit::TempFolder base;
    const RuntimeVariable variable("/run/user/4242");
    // A refused folder gives the same empty result; the variable, still naming the session's
    // folder, tells the two apart.
    EXPECT_EQ(qins::UsePrivateRuntimeFolder(base.Path().string()), "");
    EXPECT_EQ(Variable(), "/run/user/4242");
    EXPECT_TRUE(fs::is_empty(base.Path()));
}

} // namespace
