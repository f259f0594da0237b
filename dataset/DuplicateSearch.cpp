/*
 * Finds repeated files, pages and characters from page fingerprints. Files go in one at a time
 * through AddFile, which groups them by the hash of the whole file and passes the pages of new
 * ones to AddPage. That groups equal pages, compares new ones with earlier pages of the same
 * structure and joins near pages in a union-find forest. Finish comes last and once: it moves the
 * groups out, sorts the characters in place and uses the forest to leave out pairs already
 * explained by their pages.
 */
#include "dataset/DuplicateSearch.h"

#include <algorithm>

namespace qins::dataset {

// Each step points a page at its grandparent, which shortens the path for later calls. With
// parents 3 to 2 to 1 to 0, Root(3) makes 1 the parent of 3, then returns 0. A root is its own
// parent.
std::uint32_t DuplicateSearch::Root(std::uint32_t page) {
    while (Pages[page].Parent != page) {
        Pages[page].Parent = Pages[Pages[page].Parent].Parent;
        page = Pages[page].Parent;
    }
    return page;
}

void DuplicateSearch::AddFile(std::size_t file, std::vector<PageFingerprint> pages) {
    if (pages.empty())
        return;
    // The group number is the size before the push below, so the map's value is the index of the
    // new group. AddPage does the same.
    const auto [group, first] = FileGroupOf.try_emplace(FileRecordHash(pages), FileGroups.size());
    if (!first) {
        // A copy of an earlier file: its pages say nothing more.
        FileGroups[group->second].push_back(file);
        return;
    }
    FileGroups.push_back({file});
    // Places count pages from 1, while the vector counts from 0.
    for (std::size_t p = 0; p < pages.size(); ++p)
        AddPage({file, static_cast<std::int32_t>(p + 1)}, pages[p]);
}

void DuplicateSearch::AddPage(const PagePlace& place, PageFingerprint& page) {
    const auto [group, first] = PageGroupOf.try_emplace(page.Record, PageGroups.size());
    // A repeated page gets no entry in Pages and adds no characters, so its characters are not
    // reported again beside the page itself.
    if (!first) {
        PageGroups[group->second].push_back(place);
        return;
    }
    PageGroups.push_back({place});
    const auto index = static_cast<std::uint32_t>(Pages.size());
    Pages.push_back({place, page.Ink, index});
    if (page.Strokes >= NearPageStrokes) {
        std::vector<std::uint32_t>& alike = ByStructure[page.Structure];
        // Only the first NearPageCandidates pages of a structure are compared, which bounds the
        // work when very many pages share one.
        for (std::size_t k = 0; k < std::min(alike.size(), NearPageCandidates); ++k) {
            const float distance = PageInkDistance(Pages[alike[k]].Ink, page.Ink);
            if (distance > NearPageDistance)
                continue;
            Near.push_back(
                {DuplicateKind::NearPage, {}, {Pages[alike[k]].Place, place}, {}, distance});
            // The earlier page's whole tree goes under the new page, so nearness carries over: if
            // C is near A and B, all three share a root even if A and B were never found near each
            // other.
            Pages[Root(alike[k])].Parent = Root(index);
        }
        alike.push_back(index);
    }
    for (const CharacterPrint& character : page.Characters)
        Characters.push_back({character.Ink, index, character.Line, character.Char});
}

std::vector<Duplicate> DuplicateSearch::Finish() {
    std::vector<Duplicate> found;
    for (std::vector<std::size_t>& files : FileGroups)
        if (files.size() > 1)
            found.push_back({DuplicateKind::SameFile, std::move(files), {}, {}, 0});
    for (std::vector<PagePlace>& pages : PageGroups)
        if (pages.size() > 1)
            found.push_back({DuplicateKind::SamePage, {}, std::move(pages), {}, 0});
    found.insert(found.end(), Near.begin(), Near.end());

    // Equal characters: sorted by their ink, then in the order they came; each is paired with
    // the first of its run held by another file, unless their pages are found alike already.
    std::stable_sort(
        Characters.begin(), Characters.end(),
        [](const CharacterEntry& a, const CharacterEntry& b) { return a.Ink < b.Ink; });
    std::vector<Duplicate> characters;
    for (std::size_t run = 0; run < Characters.size();) {
        std::size_t end = run + 1;
        while (end < Characters.size() && Characters[end].Ink == Characters[run].Ink)
            ++end;
        const CharacterEntry& head = Characters[run];
        // Only the head is paired: a run from files 1, 1, 2, 3 gives the pairs 1-2 and 1-3, but
        // not 2-3.
        for (std::size_t k = run + 1; k < end; ++k) {
            const CharacterEntry& copy = Characters[k];
            if (Pages[copy.Page].Place.File == Pages[head.Page].Place.File ||
                Root(copy.Page) == Root(head.Page))
                continue;
            characters.push_back({DuplicateKind::SameCharacter,
                                  {},
                                  {},
                                  {{Pages[head.Page].Place, head.Line, head.Char},
                                   {Pages[copy.Page].Place, copy.Line, copy.Char}},
                                  0});
        }
        run = end;
    }
    // The runs come in the order of their ink hashes, which tells a reader nothing, so the pairs
    // are put in order of place.
    std::sort(characters.begin(), characters.end(), [](const Duplicate& a, const Duplicate& b) {
        const auto key = [](const CharacterPlace& c) { return std::tuple(c.Page, c.Line, c.Char); };
        return std::pair(key(a.Characters[0]), key(a.Characters[1])) <
               std::pair(key(b.Characters[0]), key(b.Characters[1]));
    });
    found.insert(found.end(), characters.begin(), characters.end());
    return found;
}

} // namespace qins::dataset
