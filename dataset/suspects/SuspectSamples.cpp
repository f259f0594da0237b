/*
 * Goes through the files again to gather the ink behind a list of suspects: their own samples, the
 * pairs their fixes would make, and a typical sample for each code concerned. The suspects are
 * first indexed by path and place, and their codes put in a set. Each file is then searched into
 * its own FileFinds, and these are merged one after another in path order into the result, which
 * is filled by the suspects' places in the list.
 */
#include "dataset/suspects/SuspectSamples.h"

#include "dataset/codes/CodeQuery.h"
#include "dataset/engine/WholeFile.h"
#include "dataset/suspects/StrokeInk.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

namespace qins::dataset {
namespace {

// The distance stays with the sample so that a file's best can be compared again with other files'
// when the finds are merged.
struct Nearest {
    float Distance;
    CodeSample Sample;
};

// What one file gives: the suspects on its pages, and its nearest sample of each code.
struct FileFinds {
    // The number in each pair is the suspect's index in the caller's list, which tells the merge
    // where the find belongs.
    std::vector<std::pair<std::size_t, CodeSample>> Suspects;
    std::vector<std::pair<std::size_t, SuspectSamples::Moved>> Moves;
    std::map<std::uint16_t, Nearest> Typical;
};

// A cheap look at the labels alone, which spares a page with none of the wanted codes the cost of
// FeaturesOfPage.
bool Wanted(const PageStore& store, const std::set<std::uint16_t>& codes) {
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < line.CharCount; ++c)
            if (codes.count(CodeValue(line.Chars[static_cast<std::size_t>(c)].Code)) != 0)
                return true;
    }
    return false;
}

// The pair a suspect's move of strokes or split would make, from the page's characters as they
// are: the giver less the strokes, then the character that takes them.
std::optional<SuspectSamples::Moved> AfterMoveOf(const PageStore& store,
                                                 const std::vector<CharacterFeatures>& chars,
                                                 const CharacterFeatures& giver,
                                                 const SuspectFix& fix) {
    // Strokes kept stay in the giver's listed order. With giver 4 5 6, fix stroke 6 and a later
    // taker 7 8, the giver keeps 4 5 and the taker becomes 6 7 8.
    std::vector<std::int32_t> kept, given;
    for (const std::int32_t k : giver.StrokeList)
        if (std::find(fix.Strokes.begin(), fix.Strokes.end(), k) == fix.Strokes.end())
            kept.push_back(k);
    // A split has no existing taker: the fix's strokes alone form the second character, so fix.To
    // is not consulted.
    if (fix.Action == SuspectFix::Kind::Split)
        return SuspectSamples::Moved{InkOfStrokes(store, kept), InkOfStrokes(store, fix.Strokes)};
    const auto taker = std::find_if(chars.begin(), chars.end(), [&](const CharacterFeatures& c) {
        return c.Line == giver.Line && c.Char == fix.To;
    });
    // Without a character at fix.To on the giver's line there is no pair to draw; the suspect's
    // own sample is still kept by the caller.
    if (taker == chars.end())
        return std::nullopt;
    // Across the boundary: to the front of a later character, to the end of an earlier one.
    if (fix.To > giver.Char) {
        given = fix.Strokes;
        given.insert(given.end(), taker->StrokeList.begin(), taker->StrokeList.end());
    } else {
        given = taker->StrokeList;
        given.insert(given.end(), fix.Strokes.begin(), fix.Strokes.end());
    }
    return SuspectSamples::Moved{InkOfStrokes(store, kept), InkOfStrokes(store, given)};
}

CodeSample SampleOf(const PageStore& store, const FoundFile& file,
                    const CharacterFeatures& features) {
    CodeSample sample;
    // The page position comes from PageCounter, the same value the suspects are looked up by.
    sample.Where = {file.Path, store.PageCounter, store.PageNumber, features.Line, features.Char};
    sample.Ink = InkOfCharacter(store, features.Line, features.Char);
    sample.Features = features;
    return sample;
}

} // namespace

SuspectSamples CollectSuspectSamples(const std::vector<FoundFile>& files, const RunOptions& run,
                                     const CodeModels& models,
                                     const std::vector<Suspect>& suspects) {
    // Both the codes and the index below are complete before the run starts and are only read
    // during it, so the workers need no lock for them.
    std::set<std::uint16_t> codes;
    // Of each file, the suspects on it by page position, line and character.
    std::map<std::string,
             std::map<std::tuple<std::int64_t, std::int32_t, std::int32_t>, std::size_t>>
        byFile;
    for (std::size_t k = 0; k < suspects.size(); ++k) {
        codes.insert(suspects[k].Code);
        // The code a suspect resembles is wanted too, so that its typical sample can be set beside
        // the suspect's ink.
        if (suspects[k].Score.LooksLike)
            codes.insert(*suspects[k].Score.LooksLike);
        const SampleRef& where = suspects[k].Where;
        byFile[where.Path][{where.PagePosition, where.Line, where.Char}] = k;
    }
    SuspectSamples result;
    // Sized up front so that finds can be stored by index in whatever order they turn up; a
    // suspect not met in the files keeps an empty slot.
    result.Suspects.resize(suspects.size());
    std::map<std::uint16_t, Nearest> nearest;
    RunInPathOrder(
        files, run,
        [&](Worker& worker, const FoundFile& file) {
            FileFinds finds;
            // Looked up with find, since operator[] would insert an entry for a file without
            // suspects and so change a map the workers share.
            const auto onFile = byFile.find(file.Path);
            std::string error;
            ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
                    if (store.FileKind != QINS || !Wanted(store, codes))
                        return true;
                    const std::vector<CharacterFeatures> chars = FeaturesOfPage(store);
                    for (const CharacterFeatures& features : chars) {
                        if (onFile != byFile.end()) {
                            const auto suspect = onFile->second.find(
                                {store.PageCounter, features.Line, features.Char});
                            if (suspect != onFile->second.end()) {
                                // Suspects are taken before the distance test further down, so one
                                // whose distance cannot be measured still gets its sample.
                                finds.Suspects.emplace_back(suspect->second,
                                                            SampleOf(store, file, features));
                                const SuspectFix& fix = suspects[suspect->second].Score.Fix;
                                if (fix.Action == SuspectFix::Kind::MoveStrokes ||
                                    fix.Action == SuspectFix::Kind::Split)
                                    if (auto moved = AfterMoveOf(store, chars, features, fix))
                                        finds.Moves.emplace_back(suspect->second,
                                                                 std::move(*moved));
                            }
                        }
                        if (codes.count(features.Code) == 0)
                            continue;
                        // Suspects are measured like other characters, so one may itself become
                        // its code's typical sample.
                        const std::optional<float> distance = models.DistanceFromMean(features);
                        if (!distance)
                            continue;
                        // The strict comparison keeps the first of equals: distances 0.4, 0.3, 0.3
                        // leave the second sample. The sample, with its ink, is built only when it
                        // takes the place.
                        const auto kept = finds.Typical.find(features.Code);
                        if (kept == finds.Typical.end() || *distance < kept->second.Distance)
                            finds.Typical.insert_or_assign(
                                features.Code, Nearest{*distance, SampleOf(store, file, features)});
                    }
                    return true;
                },
                error);
            return finds;
        },
        [&](const FoundFile&, FileFinds& finds) {
            // The finds are used up here, so their inks are moved rather than copied.
            for (auto& [k, sample] : finds.Suspects)
                result.Suspects[k] = std::move(sample);
            for (auto& [k, moved] : finds.Moves)
                result.AfterMove.insert_or_assign(k, std::move(moved));
            // Files come in path order: a later file's equal distance leaves the first.
            for (auto& [code, found] : finds.Typical) {
                const auto kept = nearest.find(code);
                if (kept == nearest.end() || found.Distance < kept->second.Distance)
                    nearest.insert_or_assign(code, std::move(found));
            }
        });
    // The distances have served their purpose and are dropped. A code for which no sample could be
    // measured has no entry in Typical.
    for (auto& [code, found] : nearest)
        result.Typical.emplace(code, std::move(found.Sample));
    return result;
}

} // namespace qins::dataset
