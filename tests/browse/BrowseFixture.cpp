/*
 * Writes small sample files with chosen page numbers for the browse tests and restores the working
 * directory afterwards.
 */
#include "tests/browse/BrowseFixture.h"

#include "tests/support/SampleFixture.h"

namespace qins::testkit {

void WriteSampleFile(const std::filesystem::path& path, std::int32_t kind,
                     const std::vector<std::int32_t>& pageNumbers) {
    fixture::Sample sample;
    sample.kind = kind;
    for (const std::int32_t number : pageNumbers) {
        fixture::Page page;
        page.number = number;
        // The first point, at file y 200, is the one the spacing tests read back as InkPoints[0].
        page.strokes.push_back({{{100, 200}, {110, 190}}});
        page.lines.push_back({{0}, {{{0xB0, 0xA1}, {0}}}});
        sample.pages.push_back(page);
    }
    fixture::WriteFile(path, fixture::Encode(sample));
}

BrowseTest::BrowseTest() : StartDirectory(std::filesystem::current_path()) {}

BrowseTest::~BrowseTest() {
    std::filesystem::current_path(StartDirectory);
}

} // namespace qins::testkit
