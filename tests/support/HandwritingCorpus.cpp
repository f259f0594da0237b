#include "tests/support/HandwritingCorpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace qins::fixture {
namespace {

constexpr double CharSize = 400; // file units
constexpr double CharPitch = 520;
constexpr double LinePitch = 640;
constexpr double Margin = 400;

// The standard fixes mt19937's numbers but not its distributions': these are ours.
class Random {
public:
    explicit Random(std::uint32_t seed) : Engine(seed) {}
    double Unit() { return static_cast<double>(Engine()) / 4294967296.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    int Below(int count) { return static_cast<int>(Unit() * count); }

private:
    std::mt19937 Engine;
};

struct Vec {
    double x;
    double y;
};

// A code's strokes in a unit square, y down: polylines through a few corners.
using Prototype = std::vector<std::vector<Vec>>;

Prototype MakePrototype(Random& random) {
    Prototype strokes(static_cast<std::size_t>(2 + random.Below(4)));
    for (auto& stroke : strokes) {
        const int corners = 2 + random.Below(3);
        for (int i = 0; i < corners; ++i)
            stroke.push_back({random.Between(0.05, 0.95), random.Between(0.05, 0.95)});
    }
    return strokes;
}

struct Affine {
    double a = 1, b = 0, c = 0, d = 1;
    Vec operator()(Vec v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
};

Affine WriterHand(Random& random) {
    return {1 + random.Between(-0.08, 0.08), random.Between(-0.12, 0.12),
            random.Between(-0.08, 0.08), 1 + random.Between(-0.08, 0.08)};
}

std::int16_t Coordinate(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), 0L, 32767L));
}

// Draws the prototype at the cell's corner in the writer's hand; returns the strokes' indices.
std::vector<std::int16_t> Draw(const Prototype& prototype, const Affine& hand, Vec corner,
                               int pointStep, Random& random, Page& page) {
    const double scale = CharSize * random.Between(0.92, 1.08);
    const Vec shift{random.Between(-20, 20), random.Between(-20, 20)};
    const double jitter = CharSize * 0.012;
    std::vector<std::int16_t> indices;
    for (const auto& corners : prototype) {
        Stroke stroke;
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
            const Vec from = hand(corners[i]);
            const Vec to = hand(corners[i + 1]);
            const double length = std::hypot(to.x - from.x, to.y - from.y) * scale;
            const int steps = std::max(1, static_cast<int>(length / pointStep));
            for (int s = (i == 0 ? 0 : 1); s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                stroke.points.push_back(
                    {Coordinate(corner.x + shift.x + (from.x + (to.x - from.x) * t) * scale +
                                random.Between(-jitter, jitter)),
                     Coordinate(corner.y + shift.y + (from.y + (to.y - from.y) * t) * scale +
                                random.Between(-jitter, jitter))});
            }
        }
        indices.push_back(static_cast<std::int16_t>(page.strokes.size()));
        page.strokes.push_back(std::move(stroke));
    }
    return indices;
}

std::uint16_t CodeOf(const Char& c) {
    return static_cast<std::uint16_t>(c.code[0] << 8 | c.code[1]);
}

void SetCode(Char& c, std::uint16_t code) {
    c.code[0] = static_cast<unsigned char>(code >> 8);
    c.code[1] = static_cast<unsigned char>(code & 0xFF);
}

struct Place {
    std::size_t File;
    std::int32_t Page;
    std::int32_t Line;
};

class Planter {
public:
    Planter(Corpus& corpus, Random& random) : Target(corpus), Rand(random) {}

    void Plant(const Place& place, FaultKind kind) {
        Line& line = Target.Files[place.File]
                         .pages[static_cast<std::size_t>(place.Page - 1)]
                         .lines[static_cast<std::size_t>(place.Line)];
        const auto c =
            static_cast<std::int32_t>(Rand.Below(static_cast<int>(line.chars.size()) - 1));
        PlantedFault fault{kind, place.File, place.Page, place.Line, {c}, -1};
        auto& chars = line.chars;
        const auto at = static_cast<std::size_t>(c);
        switch (kind) {
        case FaultKind::CodeChanged: {
            std::uint16_t code = CodeOf(chars[at]);
            while (code == CodeOf(chars[at]))
                code = Target.Codes[static_cast<std::size_t>(
                    Rand.Below(static_cast<int>(Target.Codes.size())))];
            SetCode(chars[at], code);
            break;
        }
        case FaultKind::LabelsSwapped: {
            // Neighbours of one code would swap nothing: find a pair that differs.
            std::size_t first = at;
            for (std::size_t tries = 1;
                 CodeOf(chars[first]) == CodeOf(chars[first + 1]) && tries < chars.size(); ++tries)
                first = (first + 1) % (chars.size() - 1);
            const std::uint16_t code = CodeOf(chars[first]);
            SetCode(chars[first], CodeOf(chars[first + 1]));
            SetCode(chars[first + 1], code);
            fault.Chars = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(first + 1)};
            break;
        }
        case FaultKind::StrokeMoved:
            fault.Stroke = chars[at].strokes.back();
            chars[at].strokes.pop_back();
            chars[at + 1].strokes.push_back(static_cast<std::int16_t>(fault.Stroke));
            fault.Chars = {c, c + 1};
            break;
        case FaultKind::CharacterSplit: {
            Char second = chars[at];
            const std::size_t half = (chars[at].strokes.size() + 1) / 2;
            chars[at].strokes.resize(half);
            second.strokes.erase(second.strokes.begin(),
                                 second.strokes.begin() + static_cast<std::ptrdiff_t>(half));
            chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at) + 1, second);
            fault.Chars = {c, c + 1};
            break;
        }
        case FaultKind::LineWithoutCharacters:
            chars.clear();
            fault.Chars.clear();
            break;
        case FaultKind::StrokeInNoCharacter:
            fault.Stroke = chars[at].strokes.back();
            chars[at].strokes.pop_back();
            break;
        }
        Target.Faults.push_back(std::move(fault));
    }

private:
    Corpus& Target;
    Random& Rand;
};

} // namespace

std::string_view FaultKindName(FaultKind kind) {
    switch (kind) {
    case FaultKind::CodeChanged:
        return "code changed";
    case FaultKind::LabelsSwapped:
        return "labels swapped";
    case FaultKind::StrokeMoved:
        return "stroke moved to the neighbour";
    case FaultKind::CharacterSplit:
        return "character split in two";
    case FaultKind::LineWithoutCharacters:
        return "line with no characters";
    case FaultKind::StrokeInNoCharacter:
        return "stroke in no character";
    }
    return "";
}

std::string Corpus::FileName(std::size_t file) {
    char name[32];
    std::snprintf(name, sizeof name, "writer-%03zu.qins", file);
    return name;
}

Corpus MakeCorpus(const CorpusShape& shape, const FaultPlan& plan) {
    Random random(shape.Seed);
    Corpus corpus;
    std::vector<Prototype> prototypes;
    for (int code = 0; code < shape.Codes; ++code) {
        // GB2312's hanzi rows from b0a1, 94 to a row.
        corpus.Codes.push_back(
            static_cast<std::uint16_t>((0xB0 + code / 94) << 8 | (0xA1 + code % 94)));
        prototypes.push_back(MakePrototype(random));
    }
    for (int w = 0; w < shape.Writers; ++w) {
        const Affine hand = WriterHand(random);
        Sample& file = corpus.Files.emplace_back();
        for (int p = 0; p < shape.PagesPerWriter; ++p) {
            Page& page = file.pages.emplace_back();
            page.number = p + 1;
            for (int l = 0; l < shape.Lines; ++l) {
                Line& line = page.lines.emplace_back();
                for (int c = 0; c < shape.CharsPerLine; ++c) {
                    const int code = random.Below(shape.Codes);
                    Char& character = line.chars.emplace_back();
                    SetCode(character, corpus.Codes[static_cast<std::size_t>(code)]);
                    character.strokes = Draw(prototypes[static_cast<std::size_t>(code)], hand,
                                             {Margin + c * CharPitch, Margin + l * LinePitch},
                                             shape.PointStep, random, page);
                    line.strokes.insert(line.strokes.end(), character.strokes.begin(),
                                        character.strokes.end());
                    ++corpus.Characters;
                }
            }
        }
    }
    // Each fault in a line of its own, so that none moves another's characters.
    std::vector<Place> places;
    for (std::size_t f = 0; f < corpus.Files.size(); ++f)
        for (int p = 1; p <= shape.PagesPerWriter; ++p)
            for (int l = 0; l < shape.Lines; ++l)
                places.push_back({f, p, l});
    for (std::size_t i = places.size(); i > 1; --i)
        std::swap(places[i - 1],
                  places[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    const std::pair<FaultKind, int> wanted[] = {
        {FaultKind::CodeChanged, plan.CodesChanged},
        {FaultKind::LabelsSwapped, plan.LabelSwaps},
        {FaultKind::StrokeMoved, plan.StrokesMoved},
        {FaultKind::CharacterSplit, plan.Splits},
        {FaultKind::LineWithoutCharacters, plan.EmptyLines},
        {FaultKind::StrokeInNoCharacter, plan.LooseStrokes}};
    Planter planter(corpus, random);
    std::size_t next = 0;
    for (const auto& [kind, count] : wanted)
        for (int i = 0; i < count && next < places.size(); ++i)
            planter.Plant(places[next++], kind);
    return corpus;
}

void WriteCorpus(const Corpus& corpus, const std::filesystem::path& folder) {
    for (std::size_t f = 0; f < corpus.Files.size(); ++f)
        WriteFile(folder / Corpus::FileName(f), Encode(corpus.Files[f]));
}

} // namespace qins::fixture
