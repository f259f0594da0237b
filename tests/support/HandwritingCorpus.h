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
    // The hard factors of real handwriting, all off by default.
    double MostSlant = 0;          // degrees: each writer leans by up to this either way
    double SecondStyleWriters = 0; // the share of writers who write every code another way
    double Cursive = 0;            // the share of characters with two strokes joined or one split
    bool ShuffledStrokes = false;  // each character's strokes in an order of their own
    bool LookAlikes = false;       // codes in pairs, the second the first with one stroke redone
};

// Every hard factor on, at the strength the suspects are measured at.
CorpusShape WithHardFactors(CorpusShape shape);

enum class FaultKind {
    CodeChanged,           // a character labelled with another code of the corpus
    LabelsSwapped,         // two neighbours' codes swapped
    StrokeMoved,           // a character's last stroke listed by its right neighbour instead
    CharacterSplit,        // a character's strokes listed as two characters of its code
    LineWithoutCharacters, // a line that lists its strokes and no character
    StrokeInNoCharacter,   // a stroke its line lists that no character lists
    LookAlikeCode,         // a character labelled with its look-alike code (or a random one)
    StrokeMovedBack,       // a character's first stroke listed by its left neighbour instead
    TwoStrokesMoved,       // a character's last two strokes listed by its right neighbour
    TwoStrokesMovedBack,   // a character's first two strokes listed by its left neighbour
    LabelsShifted,         // a line's codes one or two places off its ink, either way
    PagesSwapped,          // two pages' codes exchanged, character for character
    Scribble,              // a character's strokes redrawn as a scribble, its code kept
};
inline constexpr int FaultKindCount = 13;

// The faults of a character's label and of the cut between two characters.
bool IsWrongCode(FaultKind kind);
bool IsMisCut(FaultKind kind);

std::string_view FaultKindName(FaultKind kind);

// How many of each fault to plant, each in a line of its own.
struct FaultPlan {
    int CodesChanged = 0;
    int LabelSwaps = 0;
    int StrokesMoved = 0;
    int Splits = 0;
    int EmptyLines = 0;
    int LooseStrokes = 0;
    int LookAlikeCodes = 0;
    int StrokesMovedBack = 0;
    int TwoStrokesMoved = 0;
    int TwoStrokesMovedBack = 0;
    int LineShifts = 0;
    int PageSwaps = 0; // each between two pages of no other fault
    int Scribbles = 0;
};

struct PlantedFault {
    FaultKind Kind;
    std::size_t File = 0;
    std::int32_t Page = 1; // 1-based position in the file
    std::int32_t Line = 0;
    std::vector<std::int32_t> Chars;   // the characters it concerns, as planted (0-based)
    std::int32_t Stroke = -1;          // the stroke it concerns, if one
    std::vector<std::int32_t> Strokes; // every stroke a mis-cut moved, as listed before
    std::uint16_t TrueCode = 0;        // the code a wrong code replaced
    std::int32_t Shift = 0;            // labels shifted: the shift that mends them
    std::size_t OtherFile = 0;         // pages swapped: the other page
    std::int32_t OtherPage = 0;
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
