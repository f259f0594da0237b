/*
 * Checks CFile's opening, buffered reading and seeking, first on real files in a temporary folder
 * and then on a MemoryFileSource that can be told to fail its reads or seeks. The file tests write
 * known bytes, open them and compare what comes back, with position and length checked beside the
 * content. The memory tests use the injected faults to tell a seek served by the buffer from one
 * that has to move the source, and so choose offsets around the 65,536 bytes that the buffer
 * holds.
 */
#include "platform/CFile.h"

#include "platform/MemoryFileSource.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/inotify.h>
#include <sys/stat.h>

namespace qins {
namespace {

namespace fs = std::filesystem;

class PosixCFileTest : public ::testing::Test {
protected:
    // The stream is a temporary, so it is closed at the end of its statement and the bytes are
    // written out before the path reaches Open.
    fs::path WriteBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
        fs::path path = Folder.Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
        return path;
    }

    testkit::TempFolder Folder;
};

// Bytes 256 apart differ, because i * 7 repeats there but i / 251 has grown by 1 or 2. Bytes
// 65,536 apart differ too, by 5 or 6 modulo 256, so data taken from the wrong buffer fill shows in
// a comparison.
std::vector<unsigned char> Counting(std::size_t count) {
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return bytes;
}

TEST_F(PosixCFileTest, ReadsFieldsAcrossTheBufferAndLargeReadsStraight) {
    const std::vector<unsigned char> bytes = Counting(300000);
    CFile file;
    ASSERT_TRUE(file.Open(WriteBytes("data", bytes).string()));
    EXPECT_EQ(file.GetLength(), bytes.size());
    std::vector<unsigned char> seen(bytes.size());
    // The threes stop at 100,002, the large read carries on to 250,002, and the fives cover the
    // remaining 49,998 bytes with a last read of 3.
    std::size_t at = 0;
    // Small fields, then one read larger than the buffer, then small fields to the end.
    for (; at < 100001; at += 3)
        ASSERT_EQ(file.Read(seen.data() + at, 3), 3u);
    ASSERT_EQ(file.Read(seen.data() + at, 150000), 150000u);
    at += 150000;
    while (at < bytes.size())
        at += file.Read(seen.data() + at, std::min<std::size_t>(5, bytes.size() - at));
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(file.GetPosition(), bytes.size());

    unsigned char tail[4] = {9, 9, 9, 9};
    EXPECT_EQ(file.Read(tail, 4), 0u) << "at the end nothing is copied";
    EXPECT_FALSE(file.LastReadFailed());
    EXPECT_EQ(tail[0], 9) << "the destination keeps its content";

    ASSERT_TRUE(file.Seek(70000));
    unsigned char field[2];
    ASSERT_EQ(file.Read(field, 2), 2u);
    EXPECT_EQ(field[0], bytes[70000]);
    EXPECT_EQ(file.GetPosition(), 70002u);
}

// A blocking open of a FIFO for reading waits for a writer, and there is none here, so an Open
// that did this would hang the test rather than fail it.
TEST_F(PosixCFileTest, OpensOnlyRegularFilesAndNeverBlocks) {
    const fs::path fifo = Folder.Path() / "pipe.qins";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(Folder.Path() / "old.qins");
    const struct {
        fs::path path;
        const char* reason;
    } cases[] = {
        {Folder.Path() / "missing.qins", "No such file or directory"},
        {Folder.Path() / "old.qins", "it is a folder, not a file"},
        {fifo, "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        CFile file;
        std::string error;
        EXPECT_FALSE(file.Open(c.path.string(), &error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        EXPECT_FALSE(file.IsOpen());
    }
}

// A symbolic link named like a sample that points to a FIFO or a device is refused without
// the FIFO or the device being opened; one that points to a sample opens it.
TEST_F(PosixCFileTest, NeverOpensADeviceOrAFifoBehindALink) {
    const fs::path fifo = Folder.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, Folder.Path() / "pipe.qins");
    fs::create_symlink("/dev/zero", Folder.Path() / "zero.qins");
    fs::create_symlink(WriteBytes("real", {1, 2, 3}), Folder.Path() / "real.qins");
    // The watch must be in place before the first Open, or an IN_OPEN event would be missed. It is
    // non-blocking so that the read below returns -1 at once when no event is queued.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);

    for (const char* name : {"pipe.qins", "zero.qins"}) {
        CFile file;
        std::string error;
        EXPECT_FALSE(file.Open((Folder.Path() / name).string(), &error)) << name;
        EXPECT_EQ(error, "it is not a regular file") << name;
    }
    unsigned char events[256];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "the FIFO was opened";
    ::close(watch);

    CFile file;
    ASSERT_TRUE(file.Open((Folder.Path() / "real.qins").string()));
    EXPECT_EQ(file.GetLength(), 3u);
}

TEST_F(PosixCFileTest, PositionsAndLengthAre64Bit) {
    // A sparse file of 5 GiB costs two blocks on disk.
    const std::uint64_t far = 4ull * 1024 * 1024 * 1024 + 123;
    const fs::path path = Folder.Path() / "big.qins";
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(far));
        out.write("QINS", 4);
        out.seekp(static_cast<std::streamoff>(5ull * 1024 * 1024 * 1024 - 1));
        out.write("", 1);
    }
    CFile file;
    ASSERT_TRUE(file.Open(path.string()));
    EXPECT_EQ(file.GetLength(), 5ull * 1024 * 1024 * 1024);
    ASSERT_TRUE(file.Seek(far));
    char seen[4];
    ASSERT_EQ(file.Read(seen, 4), 4u);
    EXPECT_EQ(std::string(seen, 4), "QINS");
    EXPECT_EQ(file.GetPosition(), far + 4);
}

TEST(MemoryCFileTest, InjectedFailuresAreReportedNotThrown) {
    auto source = std::make_unique<MemoryFileSource>(Counting(100));
    source->FailReadsFrom(40);
    CFile file;
    ASSERT_TRUE(file.Open(std::move(source)));
    unsigned char field[30];
    // The second read asks for bytes 30 to 59 but the fault begins at 40, so it returns a short
    // count of 10 and the reason is left in LastError.
    EXPECT_EQ(file.Read(field, 30), 30u);
    EXPECT_EQ(file.Read(field, 30), 10u) << "the bytes before the fault still arrive";
    EXPECT_TRUE(file.LastReadFailed());
    EXPECT_EQ(file.LastError(), "Input/output error");

    auto unseekable = std::make_unique<MemoryFileSource>(Counting(200000));
    unseekable->FailSeeks();
    ASSERT_TRUE(file.Open(std::move(unseekable)));
    ASSERT_EQ(file.Read(field, 1), 1u);
    EXPECT_TRUE(file.Seek(10)) << "a position inside the buffer needs no seek";
    ASSERT_EQ(file.Read(field, 1), 1u);
    // 150,000 lies far past the 65,536 buffered bytes, so the source has to be moved, and its
    // refusal comes back as false.
    EXPECT_FALSE(file.Seek(150000));
    EXPECT_EQ(file.GetPosition(), 11u) << "a refused seek leaves the position";
}

// A short step past the buffer's end reads on instead of seeking; where that read falls short
// (the file's end, a read error) the position is still the one asked for.
TEST(MemoryCFileTest, ShortStepsPastTheBufferLandWhereAsked) {
    const std::vector<unsigned char> bytes = Counting(100000);
    CFile file;
    auto unseekable = std::make_unique<MemoryFileSource>(bytes);
    unseekable->FailSeeks();
    ASSERT_TRUE(file.Open(std::move(unseekable)));
    unsigned char field[2];
    ASSERT_EQ(file.Read(field, 1), 1u); // the buffer now holds the first 65,536 bytes
    ASSERT_TRUE(file.Seek(65536 + 10)) << "no seek is needed";
    ASSERT_EQ(file.Read(field, 2), 2u);
    EXPECT_EQ(field[0], bytes[65546]);
    EXPECT_EQ(field[1], bytes[65547]);
    EXPECT_EQ(file.GetPosition(), 65548u);

    ASSERT_TRUE(file.Open(std::make_unique<MemoryFileSource>(Counting(70000))));
    ASSERT_EQ(file.Read(field, 1), 1u);
    // Reading on can add no more than 4,464 bytes before the file ends at 70,000. Seek succeeds
    // all the same, and a read from there gets 0 bytes, which is an end and not an error.
    ASSERT_TRUE(file.Seek(75000));
    EXPECT_EQ(file.GetPosition(), 75000u) << "past the end, as a seek leaves it";
    EXPECT_EQ(file.Read(field, 2), 0u);
    EXPECT_FALSE(file.LastReadFailed());

    auto failing = std::make_unique<MemoryFileSource>(bytes);
    failing->FailReadsFrom(66000);
    ASSERT_TRUE(file.Open(std::move(failing)));
    ASSERT_EQ(file.Read(field, 1), 1u);
    // Reading on stops at the fault at 66,000, 500 bytes short of the target. Seek still returns
    // true, and the error waits for the next Read.
    ASSERT_TRUE(file.Seek(66500));
    EXPECT_EQ(file.GetPosition(), 66500u);
    EXPECT_EQ(file.Read(field, 2), 0u);
    EXPECT_TRUE(file.LastReadFailed()) << "the read error is met by the read that follows";
}

} // namespace
} // namespace qins
