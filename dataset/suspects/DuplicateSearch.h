#pragma once

#include "dataset/suspects/PageFingerprint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qins::dataset {

// A page of the files searched: the file's index among them and the page's position from 1.
struct PagePlace {
    std::size_t File = 0;
    std::int32_t Page = 1;
    auto operator<=>(const PagePlace&) const = default;
};

struct CharacterPlace {
    PagePlace Page;
    std::int32_t Line = 0; // 0-based, as in the store
    std::int32_t Char = 0;
};

enum class DuplicateKind {
    SameFile,      // files whose every page record is equal
    SamePage,      // pages whose records are equal, in files that are not copies of each other
    NearPage,      // two pages whose ink is the same up to a shift, a scale and a small jitter
    SameCharacter, // a character's ink in two files, one a shifted copy of the other
};

struct Duplicate {
    DuplicateKind Kind = DuplicateKind::SameFile;
    std::vector<std::size_t> Files;         // SameFile: two or more, in search order
    std::vector<PagePlace> Pages;           // SamePage: two or more; NearPage: two
    std::vector<CharacterPlace> Characters; // SameCharacter: two
    float Distance = 0;                     // NearPage: PageInkDistance of the two
};

// The largest PageInkDistance of two pages that are taken for one page copied.
inline constexpr float NearPageDistance = 0.08F;
// How many pages of one structure a page is compared with: the bound that keeps the search
// near linear when many pages share a structure.
inline constexpr std::size_t NearPageCandidates = 32;
// Pages with fewer strokes are not compared by their ink: pages of a stroke or two are alike.
inline constexpr std::int32_t NearPageStrokes = 4;

// Finds the duplicates among files added one after another. A file equal to an earlier one is
// only counted in its group; a page equal to an earlier one only in its page group; a page near
// an earlier page, or a character equal to one of another file, is only reported when what
// holds it is not reported already. Keeps a fixed amount for each distinct page and for each
// of its characters that have enough ink, never the points.
class DuplicateSearch {
public:
    // The pages of the next file (index file), in file order.
    void AddFile(std::size_t file, std::vector<PageFingerprint> pages);

    // The records of the pages taken so far, for the workers that fingerprint the next files.
    const KnownRecords& Known() const { return Taken; }

    // Every duplicate found: the groups of files, then of pages, the near pages and the
    // characters, each in the order of their first file and page. The characters are sorted on
    // jobs threads.
    std::vector<Duplicate> Finish(std::size_t jobs = 1);

private:
    struct Distinct {
        PagePlace Place;
        PageInk Ink;
        std::uint32_t Parent; // union of the pages found alike
    };
    struct CharacterEntry {
        RecordHash Ink;
        std::uint32_t Page; // index into Pages
        std::int32_t Line;
        std::int32_t Char;
    };
    struct HashOf {
        std::size_t operator()(const RecordHash& hash) const { return hash.Low; }
    };

    std::uint32_t Root(std::uint32_t page);
    void AddPage(const PagePlace& place, PageFingerprint& page);

    std::unordered_map<RecordHash, std::size_t, HashOf> FileGroupOf;
    std::vector<std::vector<std::size_t>> FileGroups;
    std::unordered_map<RecordHash, std::size_t, HashOf> PageGroupOf;
    std::vector<std::vector<PagePlace>> PageGroups;
    std::unordered_map<RecordHash, std::vector<std::uint32_t>, HashOf> ByStructure;
    std::vector<Distinct> Pages;
    std::vector<Duplicate> Near;
    // By the first byte of their ink's hash, so that the parts sort on threads of their own.
    std::array<std::vector<CharacterEntry>, 256> Characters;
    KnownRecords Taken;
};

} // namespace qins::dataset
