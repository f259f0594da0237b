// Writes a small seed corpus of sound and damaged sample files into a folder, each after the
// fuzz target's control bytes (the kind, no injected failure, a few commands).
#include "tests/support/SampleFixture.h"

#include <iostream>

using namespace qins::fixture;

namespace {

// Kind, no failure, then the commands: Down, Larger, Normal, Up, an expose, Larger.
std::vector<unsigned char> Seed(std::int32_t kind, const std::vector<unsigned char>& file) {
    std::vector<unsigned char> seed = {
        static_cast<unsigned char>(kind), 0, 0, 0, 0, 6, 0, 2, 3, 1, 4, 2};
    seed.insert(seed.end(), file.begin(), file.end());
    return seed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: qins_make_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    Page small;
    small.strokes = {{{{100, 200}, {110, 190}}}, {}, {{{5, 5}}}};
    small.lines = {{{0, 2}, {{{0xB0, 0xA1}, {0}}, {{0xFF, 0xFF}, {2}}}}, {{1}, {}}};
    const Page shaped = MakePage({3, 4, 20, 200}, 7);
    Page repeated = small;
    repeated.lines[0].strokes.assign(8, 0);
    repeated.lines[0].chars[0].strokes.assign(8, 0);
    WriteFile(folder / "one-page.qins", Seed(qins::QINS, Encode({qins::QINS, 54, {small}})));
    WriteFile(folder / "three-pages.qins",
              Seed(qins::QINS, Encode({qins::QINS, 70, {small, shaped, small}})));
    WriteFile(folder / "two-pages.qinl",
              Seed(qins::QINL, Encode({qins::QINL, 54, {shaped, small}})));
    WriteFile(folder / "repeated-listings.qins",
              Seed(qins::QINS, Encode({qins::QINS, 54, {repeated}})));
    WriteFile(folder / "header-only.qins", Seed(qins::QINS, EncodeHeader(566)));
    std::vector<unsigned char> cut = Encode({qins::QINS, 54, {shaped}});
    cut.resize(cut.size() - 7);
    WriteFile(folder / "cut-short.qins", Seed(qins::QINS, cut));
    return 0;
}
