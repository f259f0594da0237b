// The Qt drawing tests need an application for their fonts, and no display; the label cells
// they keep go to a cache folder of their own, never the user's.
#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string cache =
        (std::filesystem::temp_directory_path() / "qins-test-cache-XXXXXX").string();
    if (!::mkdtemp(cache.data()))
        return 1;
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    int status = 0;
    {
        QGuiApplication application(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
    return status;
}
