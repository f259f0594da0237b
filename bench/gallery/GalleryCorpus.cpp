/*
 * Builds each page from its number in its file and its running number over the whole corpus, with
 * nothing random, so a page's content depends only on its place. Each file's pages are gathered
 * into one sample in memory, encoded and written before the next file is begun.
 */
#include "bench/gallery/GalleryCorpus.h"

#include "tests/support/SampleFixture.h"

namespace qins::bench {
namespace {

fixture::Page CorpusPage(std::int32_t number, std::int64_t global) {
    fixture::Page page;
    page.number = number;
    fixture::Line line;
    for (std::int16_t c = 0; c < 10; ++c) {
        fixture::Stroke stroke;
        for (std::int16_t k = 0; k < 12; ++k)
            stroke.points.push_back({static_cast<std::int16_t>(100 + 300 * c + 20 * k),
                                     static_cast<std::int16_t>(200 + (k * 37 + global) % 200)});
        page.strokes.push_back(stroke);
        // The ordinary codes run from 0xB0A1 to 0xB0D2 and so never meet RareCode. Running number
        // 50 gives RareCode at c == 3 and 0xB0A1 + 4 at c == 4.
        const std::uint16_t code = global % 50 == 0 && c == 3
                                       ? RareCode
                                       : static_cast<std::uint16_t>(0xB0A1 + (global + c) % 50);
        fixture::Char character;
        character.code[0] = static_cast<unsigned char>(code >> 8);
        character.code[1] = static_cast<unsigned char>(code & 0xFF);
        character.strokes = {c};
        line.strokes.push_back(c);
        line.chars.push_back(character);
    }
    page.lines = {line};
    return page;
}

} // namespace

void WriteGalleryCorpus(const std::filesystem::path& folder, int files, int pagesPerFile) {
    std::filesystem::create_directories(folder);
    for (int f = 0; f < files; ++f) {
        fixture::Sample sample{QINS, 54, {}};
        for (int p = 0; p < pagesPerFile; ++p)
            sample.pages.push_back(
                CorpusPage(p + 1, static_cast<std::int64_t>(f) * pagesPerFile + p));
        // Counting from 100000 keeps the names equally long, so sorting by name keeps the files in
        // order.
        fixture::WriteFile(folder / ("f" + std::to_string(100000 + f) + ".qins"),
                           fixture::Encode(sample));
    }
}

} // namespace qins::bench
