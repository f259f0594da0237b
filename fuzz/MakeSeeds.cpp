// Writes a small seed corpus of sound and damaged sample files into a folder.
#include "tests/support/SampleFixture.h"

#include <iostream>

using namespace qins::fixture;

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
    WriteFile(folder / "one-page.qins", Encode({qins::QINS, 54, {small}}));
    WriteFile(folder / "three-pages.qins", Encode({qins::QINS, 70, {small, shaped, small}}));
    WriteFile(folder / "two-pages.qinl", Encode({qins::QINL, 54, {shaped, small}}));
    WriteFile(folder / "header-only.qins", EncodeHeader(566));
    std::vector<unsigned char> cut = Encode({qins::QINS, 54, {shaped}});
    cut.resize(cut.size() - 7);
    WriteFile(folder / "cut-short.qins", cut);
    return 0;
}
