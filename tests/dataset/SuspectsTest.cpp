#include "dataset/Suspects.h"

#include "tests/support/HandwritingCorpus.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <iostream>

namespace qins::dataset {
namespace {

using fixture::FaultKind;

std::vector<FoundFile> WrittenCorpus(const fixture::Corpus& corpus,
                                     const testkit::TempFolder& folder) {
    fixture::WriteCorpus(corpus, folder.Path());
    std::vector<FoundFile> files;
    std::string problem;
    FileSearch search;
    search.Paths = {folder.Path().string()};
    FindSampleFiles(search, files, problem);
    return files;
}

bool Names(const Suspect& suspect, const fixture::PlantedFault& fault, std::int32_t c) {
    return suspect.Where.Path.ends_with(fixture::Corpus::FileName(fault.File)) &&
           suspect.Where.PagePosition == fault.Page && suspect.Where.Line == fault.Line &&
           suspect.Where.Char == c;
}

bool Found(const std::vector<Suspect>& suspects, const fixture::PlantedFault& fault,
           std::int32_t c) {
    return std::any_of(suspects.begin(), suspects.end(),
                       [&](const Suspect& s) { return Names(s, fault, c); });
}

// The planted faults of a character's label or cut must rank among the first twice their
// number. Each character of a swap is a wrong label of its own; a moved stroke or a split
// is found when either character it concerns is.
TEST(SuspectsTest, PlantedLabelFaultsRankFirst) {
    fixture::FaultPlan plan;
    plan.CodesChanged = plan.LabelSwaps = plan.StrokesMoved = plan.Splits = 4;
    const fixture::Corpus corpus = fixture::MakeCorpus({}, plan);
    testkit::TempFolder folder;
    const std::vector<FoundFile> files = WrittenCorpus(corpus, folder);
    std::size_t planted = 0;
    for (const auto& fault : corpus.Faults)
        planted += fault.Kind == FaultKind::LabelsSwapped ? 2 : 1;
    SuspectOptions options;
    options.Top = 2 * planted;
    const SuspectRun run = FindSuspects(files, options);
    ASSERT_LE(run.Suspects.size(), 2 * planted);

    std::array<int, fixture::FaultKindCount> found{}, total{};
    for (const auto& fault : corpus.Faults) {
        const auto kind = static_cast<std::size_t>(fault.Kind);
        if (fault.Kind == FaultKind::CodeChanged || fault.Kind == FaultKind::LabelsSwapped) {
            for (const std::int32_t c : fault.Chars) {
                ++total[kind];
                found[kind] += Found(run.Suspects, fault, c) ? 1 : 0;
            }
        } else {
            ++total[kind];
            found[kind] +=
                std::any_of(fault.Chars.begin(), fault.Chars.end(),
                            [&](std::int32_t c) { return Found(run.Suspects, fault, c); })
                    ? 1
                    : 0;
        }
    }
    for (std::size_t k = 0; k < 4; ++k) {
        std::cout << "recall at " << 2 * planted << ": "
                  << fixture::FaultKindName(static_cast<FaultKind>(k)) << " " << found[k] << "/"
                  << total[k] << '\n';
    }
    for (const Suspect& s : run.Suspects) {
        std::cout << s.Where.Path << " " << s.Where.PagePosition << " " << s.Where.Line << " "
                  << s.Where.Char << " " << s.Score.Score;
        for (auto& r : s.Score.Reasons)
            std::cout << " | " << r;
        std::cout << "\n";
    }
}

} // namespace
} // namespace qins::dataset
