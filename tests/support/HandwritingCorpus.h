#pragma once

#include "tests/support/SampleFixture.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qins::fixture {

// A made-up handwriting corpus for the tests of features, suspects, lint and galleries: every
// code has its own few strokes, and each writer draws them through an affine distortion of
// its own with a little jitter of every character and point. The same shape and seed give the
// same corpus on every machine. One file per writer, named writer-NNN.qins.
struct CorpusShape {
    int Codes = 12;
    int Writers = 8;
    int PagesPerWriter = 2;
    int Lines = 5;
    int CharsPerLine = 10;
    int PointStep = 12; // file units between the points of a stroke
    std::uint32_t Seed = 19;
};

enum class FaultKind {
    CodeChanged,           // a character labelled with another code of the corpus
    LabelsSwapped,         // two neighbours' codes swapped
    StrokeMoved,           // a character's last stroke listed by its right neighbour instead
    CharacterSplit,        // a character's strokes listed as two characters of its code
    LineWithoutCharacters, // a line that lists its strokes and no character
    StrokeInNoCharacter,   // a stroke its line lists that no character lists
};
inline constexpr int FaultKindCount = 6;

std::string_view FaultKindName(FaultKind kind);

// How many of each fault to plant, each in a line of its own.
struct FaultPlan {
    int CodesChanged = 0;
    int LabelSwaps = 0;
    int StrokesMoved = 0;
    int Splits = 0;
    int EmptyLines = 0;
    int LooseStrokes = 0;
};

struct PlantedFault {
    FaultKind Kind;
    std::size_t File = 0;
    std::int32_t Page = 1; // 1-based position in the file
    std::int32_t Line = 0;
    std::vector<std::int32_t> Chars; // the characters it concerns, as planted (0-based)
    std::int32_t Stroke = -1;        // the stroke it concerns, if one
};

struct Corpus {
    std::vector<Sample> Files;
    std::vector<PlantedFault> Faults;
    std::vector<std::uint16_t> Codes; // the corpus's codes, first byte high
    std::int64_t Characters = 0;

    static std::string FileName(std::size_t file); // writer-NNN.qins
};

Corpus MakeCorpus(const CorpusShape& shape, const FaultPlan& plan = {});

// Writes every file into folder, which must exist.
void WriteCorpus(const Corpus& corpus, const std::filesystem::path& folder);

} // namespace qins::fixture
