/*
 * Finds repeated files, pages and characters as files are added one by one, working from the
 * coarsest match to the finest. A file or page whose record hash was seen before only joins its
 * group; a new page is compared with earlier ones of the same structure and leaves its characters
 * for the end. Near pages are joined in a union-find forest through Parent, which Finish consults
 * so that their characters are not reported again. Finish moves the groups out, so it belongs
 * once, after the last file.
 */
#include "dataset/suspects/DuplicateSearch.h"

#include "dataset/engine/ParallelFor.h"

#include <algorithm>
#include <tuple>

namespace qins::dataset {

// Halves the path as it climbs, pointing each visited page at its grandparent, so later lookups
// are shorter. It writes to Pages even when only asking, so it must not run on several threads at
// once.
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
    // The size before the push is the index the new group will get, so a new hash must be followed
    // by exactly one push to FileGroups.
    const auto [group, first] = FileGroupOf.try_emplace(FileRecordHash(pages), FileGroups.size());
    if (!first) {
        // A copy of an earlier file: its pages say nothing more.
        FileGroups[group->second].push_back(file);
        return;
    }
    FileGroups.push_back({file});
    for (std::size_t p = 0; p < pages.size(); ++p)
        AddPage({file, static_cast<std::int32_t>(p + 1)}, pages[p]);
}

void DuplicateSearch::AddPage(const PagePlace& place, PageFingerprint& page) {
    const auto [group, first] = PageGroupOf.try_emplace(page.Record, PageGroups.size());
    if (!first) {
        PageGroups[group->second].push_back(place);
        return;
    }
    PageGroups.push_back({place});
    Taken.Add(page.Record);
    const auto index = static_cast<std::uint32_t>(Pages.size());
    // The page starts as its own root, and must be in Pages before the loop below calls Root on
    // it.
    Pages.push_back({place, page.Ink, index});
    if (page.Strokes >= NearPageStrokes) {
        std::vector<std::uint32_t>& alike = ByStructure[page.Structure];
        for (std::size_t k = 0; k < std::min(alike.size(), NearPageCandidates); ++k) {
            const float distance = PageInkDistance(Pages[alike[k]].Ink, page.Ink);
            if (distance > NearPageDistance)
                continue;
            Near.push_back(
                {DuplicateKind::NearPage, {}, {Pages[alike[k]].Place, place}, {}, distance});
            // Joining is transitive: if A is near B and B near C, A and C share a root even when
            // no pair of the two was reported.
            Pages[Root(alike[k])].Parent = Root(index);
        }
        alike.push_back(index);
    }
    // Equal inks have the same top byte and so meet in one part, which lets Finish sort and scan
    // each part on its own.
    for (const CharacterPrint& character : page.Characters)
        Characters[character.Ink.High >> 56].push_back(
            {character.Ink, index, character.Line, character.Char});
}

std::vector<Duplicate> DuplicateSearch::Finish(std::size_t jobs) {
    std::vector<Duplicate> found;
    for (std::vector<std::size_t>& files : FileGroups)
        if (files.size() > 1)
            found.push_back({DuplicateKind::SameFile, std::move(files), {}, {}, 0});
    for (std::vector<PagePlace>& pages : PageGroups)
        if (pages.size() > 1)
            found.push_back({DuplicateKind::SamePage, {}, std::move(pages), {}, 0});
    found.insert(found.end(), Near.begin(), Near.end());

    // Equal characters: sorted by their ink, then in the order they came (pages are numbered in
    // path order); each is paired with the first of its run, unless that is in the same file
    // or their pages are found alike already.
    ParallelFor(static_cast<int>(jobs), Characters.size(), [&](std::size_t part) {
        std::sort(Characters[part].begin(), Characters[part].end(),
                  [](const CharacterEntry& a, const CharacterEntry& b) {
                      return std::tie(a.Ink, a.Page, a.Line, a.Char) <
                             std::tie(b.Ink, b.Page, b.Line, b.Char);
                  });
    });
    std::vector<Duplicate> characters;
    for (const std::vector<CharacterEntry>& part : Characters)
        for (std::size_t run = 0; run < part.size();) {
            std::size_t end = run + 1;
            while (end < part.size() && part[end].Ink == part[run].Ink)
                ++end;
            const CharacterEntry& head = part[run];
            for (std::size_t k = run + 1; k < end; ++k) {
                const CharacterEntry& copy = part[k];
                // With equal inks in files 0, 0 and 2, the second is skipped and only the first
                // and third are paired.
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
    // The parts yield pairs in ink order; this puts them in order of place.
    std::sort(characters.begin(), characters.end(), [](const Duplicate& a, const Duplicate& b) {
        const auto key = [](const CharacterPlace& c) { return std::tuple(c.Page, c.Line, c.Char); };
        return std::pair(key(a.Characters[0]), key(a.Characters[1])) <
               std::pair(key(b.Characters[0]), key(b.Characters[1]));
    });
    found.insert(found.end(), characters.begin(), characters.end());
    return found;
}

} // namespace qins::dataset
