/*
 * Gathers what is needed to set suspects beside ordinary samples: the ink and features of each
 * suspect, and, for the codes involved, the sample nearest the code's mean. The suspects are first
 * indexed by file and place; then the files are read again, each file filling its own FileFinds,
 * which the merge step folds into the result in path order. The index, the code set and the models
 * are only read during that pass, so the workers share them without a lock.
 */
#include "dataset/SuspectSamples.h"

#include "dataset/CodeQuery.h"
#include "dataset/WholeFile.h"

#include <set>
#include <string>
#include <tuple>

namespace qins::dataset {
namespace {

struct Nearest {
    float Distance;
    CodeSample Sample;
};

// What one file gives: the suspects on its pages, and its nearest sample of each code.
struct FileFinds {
    std::vector<std::pair<std::size_t, CodeSample>> Suspects;
    std::map<std::uint16_t, Nearest> Typical;
};

// Spares a page the work of computing features when no character on it has a code in the set. The
// suspects' own codes are in the set, so a page that holds a suspect is still read.
bool Wanted(const PageStore& store, const std::set<std::uint16_t>& codes) {
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        for (std::int32_t c = 0; c < line.CharCount; ++c)
            if (codes.count(CodeValue(line.Chars[static_cast<std::size_t>(c)].Code)) != 0)
                return true;
    }
    return false;
}

CodeSample SampleOf(const PageStore& store, const FoundFile& file, CharacterFeatures features) {
    CodeSample sample;
    sample.Where = {file.Path, store.PageCounter, store.PageNumber, features.Line, features.Char};
    sample.Ink = InkOfCharacter(store, features.Line, features.Char);
    sample.Features = features;
    return sample;
}

} // namespace

SuspectSamples CollectSuspectSamples(const std::vector<FoundFile>& files, const RunOptions& run,
                                     const CodeModels& models,
                                     const std::vector<Suspect>& suspects) {
    std::set<std::uint16_t> codes;
    // Of each file, the suspects on it by page position, line and character.
    std::map<std::string,
             std::map<std::tuple<std::int64_t, std::int32_t, std::int32_t>, std::size_t>>
        byFile;
    for (std::size_t k = 0; k < suspects.size(); ++k) {
        codes.insert(suspects[k].Code);
        // The code it resembles is collected too, so that a typical sample of each of the two can
        // be compared with the suspect.
        if (suspects[k].Score.LooksLike)
            codes.insert(*suspects[k].Score.LooksLike);
        const SampleRef& where = suspects[k].Where;
        // The key uses the page's position in the file, which the lookup below matches with
        // PageCounter, not the page number stored in the record. If two suspects shared a place,
        // the later index would replace the earlier.
        byFile[where.Path][{where.PagePosition, where.Line, where.Char}] = k;
    }
    SuspectSamples result;
    // One slot for each suspect, in the order given; a suspect not met again in the files keeps a
    // default CodeSample.
    result.Suspects.resize(suspects.size());
    std::map<std::uint16_t, Nearest> nearest;
    RunInPathOrder(
        files, run,
        [&](Worker& worker, const FoundFile& file) {
            FileFinds finds;
            const auto onFile = byFile.find(file.Path);
            std::string error;
            ReadWholeFile(
                worker, file,
                [&](PageStore& store) {
                    if (store.FileKind != QINS || !Wanted(store, codes))
                        return true;
                    for (CharacterFeatures& features : FeaturesOfPage(store)) {
                        if (onFile != byFile.end()) {
                            const auto suspect = onFile->second.find(
                                {store.PageCounter, features.Line, features.Char});
                            if (suspect != onFile->second.end())
                                finds.Suspects.emplace_back(suspect->second,
                                                            SampleOf(store, file, features));
                        }
                        if (codes.count(features.Code) == 0)
                            continue;
                        // A sample that cannot be measured cannot be typical, so a code without a
                        // model ends up with no entry in Typical.
                        const std::optional<float> distance = models.DistanceFromMean(features);
                        if (!distance)
                            continue;
                        const auto kept = finds.Typical.find(features.Code);
                        // Strictly less, so the first of equals stays: distances 0.30, 0.25, 0.25
                        // keep the second sample. The ink is gathered only for a sample that takes
                        // the lead.
                        if (kept == finds.Typical.end() || *distance < kept->second.Distance)
                            finds.Typical.insert_or_assign(
                                features.Code, Nearest{*distance, SampleOf(store, file, features)});
                    }
                    return true;
                },
                error);
            // The error is not passed on: whatever was found before a failed read still counts.
            return finds;
        },
        [&](const FoundFile&, FileFinds& finds) {
            for (auto& [k, sample] : finds.Suspects)
                result.Suspects[k] = std::move(sample);
            // Files come in path order: a later file's equal distance leaves the first.
            for (auto& [code, found] : finds.Typical) {
                const auto kept = nearest.find(code);
                if (kept == nearest.end() || found.Distance < kept->second.Distance)
                    nearest.insert_or_assign(code, std::move(found));
            }
        });
    for (auto& [code, found] : nearest)
        result.Typical.emplace(code, std::move(found.Sample));
    return result;
}

} // namespace qins::dataset
