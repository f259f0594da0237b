/*
 * Draws a synthetic handwriting corpus and damages it in known ways. Each code gets a random
 * prototype of polylines; each writer gets a hand that bends the prototypes as Draw turns them
 * into page strokes, and lines and characters refer to those strokes by index. Once the pages are
 * complete, Planter changes labels, stroke lists or ink and logs the changes in the corpus's
 * Faults. One Random feeds both drawing and planting, so the order of the draws is part of the
 * result: an extra draw changes what follows it. WriteCorpus encodes the finished files to a
 * folder.
 */
#include "tests/support/HandwritingCorpus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <random>

namespace qins::fixture {
namespace {

constexpr double CharSize = 400; // file units
// A 400-unit cell leaves 120 units to the next character, and a line leaves 240 to the one below.
constexpr double CharPitch = 520;
constexpr double LinePitch = 640;
constexpr double Margin = 400;

// The standard fixes mt19937's numbers but not its distributions': these are ours.
class Random {
public:
    explicit Random(std::uint32_t seed) : Engine(seed) {}
    // Dividing by 2^32 gives 0 up to but not including 1, which keeps Below under its count: for a
    // count of 5, 0.99 gives 4.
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

// Gives 2 to 5 strokes of 2 to 4 corners each. Two corners are the least a stroke needs: AsWritten
// reads stroke[0] and stroke[1], and Draw makes points only between corners.
Prototype MakePrototype(Random& random) {
    Prototype strokes(static_cast<std::size_t>(2 + random.Below(4)));
    for (auto& stroke : strokes) {
        const int corners = 2 + random.Below(3);
        for (int i = 0; i < corners; ++i)
            stroke.push_back({random.Between(0.05, 0.95), random.Between(0.05, 0.95)});
    }
    return strokes;
}

// A code's second way of writing it: every corner somewhere else nearby, so other stroke shapes.
Prototype Restyled(const Prototype& prototype, Random& random) {
    Prototype other = prototype;
    for (auto& stroke : other)
        for (Vec& corner : stroke)
            corner = {std::clamp(corner.x + random.Between(-0.2, 0.2), 0.05, 0.95),
                      std::clamp(corner.y + random.Between(-0.2, 0.2), 0.05, 0.95)};
    return other;
}

// The prototype with one of its strokes drawn anew: a code that looks like it.
Prototype LookAlike(const Prototype& prototype, Random& random) {
    Prototype alike = prototype;
    auto& stroke = alike[static_cast<std::size_t>(random.Below(static_cast<int>(alike.size())))];
    stroke.clear();
    const int corners = 2 + random.Below(3);
    for (int i = 0; i < corners; ++i)
        stroke.push_back({random.Between(0.05, 0.95), random.Between(0.05, 0.95)});
    return alike;
}

// A writer's way with one character: two strokes joined in one pen movement or one stroke
// lifted halfway (cursive), and the strokes written in an order of the writer's own.
Prototype AsWritten(const Prototype& prototype, const CorpusShape& shape, Random& random) {
    Prototype strokes = prototype;
    // With Cursive at 0 the test stops before drawing a number, so the later draws are the same as
    // without this step.
    if (shape.Cursive > 0 && random.Unit() < shape.Cursive) {
        const auto at = static_cast<std::size_t>(random.Below(static_cast<int>(strokes.size())));
        if (strokes.size() >= 2 && random.Unit() < 0.5) {
            // The last stroke is followed by the first: of three strokes, at = 2 joins stroke 0 to
            // its end. The corners are copied before the erase, which shifts the positions after
            // next.
            const std::size_t next = (at + 1) % strokes.size();
            strokes[at].insert(strokes[at].end(), strokes[next].begin(), strokes[next].end());
            strokes.erase(strokes.begin() + static_cast<std::ptrdiff_t>(next));
        } else {
            // Cuts in the middle of the first segment: corners A, B, C become A, M and M, B, C, so
            // both parts meet at M. The reference points into strokes, so the stroke is rewritten
            // before the insert, which may move the elements.
            std::vector<Vec>& stroke = strokes[at];
            const Vec middle{(stroke[0].x + stroke[1].x) / 2, (stroke[0].y + stroke[1].y) / 2};
            std::vector<Vec> second(stroke.begin() + 1, stroke.end());
            second.insert(second.begin(), middle);
            stroke = {stroke[0], middle};
            strokes.insert(strokes.begin() + static_cast<std::ptrdiff_t>(at) + 1, second);
        }
    }
    if (shape.ShuffledStrokes)
        for (std::size_t i = strokes.size(); i > 1; --i)
            std::swap(strokes[i - 1],
                      strokes[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    return strokes;
}

struct Affine {
    double a = 1, b = 0, c = 0, d = 1;
    double Lean = 0; // x moved by this much over the height, the top the most (y grows down)
    Vec operator()(Vec v) const {
        const double y = c * v.x + d * v.y;
        return {a * v.x + b * v.y + Lean * (1 - y), y};
    }
};

// Braces fix the draws in left-to-right order, which function arguments would not. Lean stays 0
// here; MakeCorpus sets it.
Affine WriterHand(Random& random) {
    return {1 + random.Between(-0.08, 0.08), random.Between(-0.12, 0.12),
            random.Between(-0.08, 0.08), 1 + random.Between(-0.08, 0.08)};
}

// The limit comes before the narrowing, which would turn 40000 into -25536.
std::int16_t Coordinate(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), 0L, 32767L));
}

// Draws the prototype at the cell's corner in the writer's hand; returns the strokes' indices.
std::vector<std::int16_t> Draw(const Prototype& prototype, const Affine& hand, Vec corner,
                               int pointStep, Random& random, Page& page) {
    // Size and shift are drawn once per character, so its strokes keep their places relative to
    // each other; the jitter, up to 4.8 units, is drawn for each coordinate.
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
            // At least one step, so that t below never divides by zero. A length of 130 with a
            // pointStep of 40 gives 3 steps; pointStep itself has to be above zero.
            const int steps = std::max(1, static_cast<int>(length / pointStep));
            // Later segments skip s = 0, since the segment before has already put a point at the
            // shared corner. Two segments of 3 steps give 4 + 3 = 7 points.
            for (int s = (i == 0 ? 0 : 1); s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;
                stroke.points.push_back(
                    {Coordinate(corner.x + shift.x + (from.x + (to.x - from.x) * t) * scale +
                                random.Between(-jitter, jitter)),
                     Coordinate(corner.y + shift.y + (from.y + (to.y - from.y) * t) * scale +
                                random.Between(-jitter, jitter))});
            }
        }
        // Taken before the push, the size is the index the stroke is about to get. At 16 bits it
        // cannot go past 32767.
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

std::vector<std::int32_t> Widened(const std::vector<std::int16_t>& strokes) {
    return {strokes.begin(), strokes.end()};
}

// File and Line count from 0, but Page counts from 1, as the page numbers do, so Plant subtracts
// 1.
struct Place {
    std::size_t File;
    std::int32_t Page;
    std::int32_t Line;
};

// Changes the corpus in place and appends one entry to Faults per call of Plant or SwapPages. It
// holds references to the corpus and the Random, which have to outlive it.
class Planter {
public:
    Planter(Corpus& corpus, Random& random, std::map<std::uint16_t, std::uint16_t> lookAlikes)
        : Target(corpus), Rand(random), LookAlikes(std::move(lookAlikes)) {}

    void Plant(const Place& place, FaultKind kind) {
        Line& line = Target.Files[place.File]
                         .pages[static_cast<std::size_t>(place.Page - 1)]
                         .lines[static_cast<std::size_t>(place.Line)];
        // The last character is not picked, so c + 1 exists for the kinds that need a neighbour:
        // 10 characters give 0 to 8. The line has to hold at least two.
        const auto c =
            static_cast<std::int32_t>(Rand.Below(static_cast<int>(line.chars.size()) - 1));
        PlantedFault fault{kind, place.File, place.Page, place.Line, {c}, -1, {}, 0, 0, 0, 0};
        auto& chars = line.chars;
        const auto at = static_cast<std::size_t>(c);
        switch (kind) {
        case FaultKind::CodeChanged:
        case FaultKind::LookAlikeCode: {
            fault.TrueCode = CodeOf(chars[at]);
            const auto alike = LookAlikes.find(fault.TrueCode);
            // Without a look-alike the code starts as the true one, which makes the loop draw from
            // the corpus until the label differs. That needs at least two codes to choose from.
            std::uint16_t code = kind == FaultKind::LookAlikeCode && alike != LookAlikes.end()
                                     ? alike->second
                                     : fault.TrueCode;
            while (code == CodeOf(chars[at]))
                code = Target.Codes[static_cast<std::size_t>(
                    Rand.Below(static_cast<int>(Target.Codes.size())))];
            SetCode(chars[at], code);
            break;
        }
        case FaultKind::LabelsSwapped: {
            // Neighbours of one code would swap nothing: find a pair that differs.
            std::size_t first = at;
            // The start of the pair runs on through the line, up to 8 for 10 characters, and then
            // back to 0; counting the tries ends the search in a line of one repeated code.
            for (std::size_t tries = 1;
                 CodeOf(chars[first]) == CodeOf(chars[first + 1]) && tries < chars.size(); ++tries)
                first = (first + 1) % (chars.size() - 1);
            const std::uint16_t code = CodeOf(chars[first]);
            fault.TrueCode = code;
            SetCode(chars[first], CodeOf(chars[first + 1]));
            SetCode(chars[first + 1], code);
            fault.Chars = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(first + 1)};
            break;
        }
        case FaultKind::StrokeMoved:
        case FaultKind::StrokeMovedBack:
        case FaultKind::TwoStrokesMoved:
        case FaultKind::TwoStrokesMovedBack: {
            const bool back =
                kind == FaultKind::StrokeMovedBack || kind == FaultKind::TwoStrokesMovedBack;
            const std::size_t moved =
                kind == FaultKind::StrokeMoved || kind == FaultKind::StrokeMovedBack ? 1 : 2;
            // The giver keeps a stroke at least: the first character from c on that can.
            std::size_t first = at;
            for (std::size_t tries = 1;
                 chars[back ? first + 1 : first].strokes.size() <= moved && tries < chars.size();
                 ++tries)
                first = (first + 1) % (chars.size() - 1);
            auto& from = chars[back ? first + 1 : first].strokes;
            auto& to = chars[back ? first : first + 1].strokes;
            // Forward takes the giver's last strokes and puts them in front of the next
            // character's; back takes its first and appends them to the character before. With
            // strokes 3, 4, 5 and 6, 7, StrokeMoved gives 3, 4 and 5, 6, 7, while StrokeMovedBack
            // gives 3, 4, 5, 6 and 7.
            const auto begin =
                back ? from.begin() : from.end() - static_cast<std::ptrdiff_t>(moved);
            const std::vector<std::int16_t> taken(begin,
                                                  begin + static_cast<std::ptrdiff_t>(moved));
            from.erase(begin, begin + static_cast<std::ptrdiff_t>(moved));
            to.insert(back ? to.end() : to.begin(), taken.begin(), taken.end());
            fault.Chars = {static_cast<std::int32_t>(first), static_cast<std::int32_t>(first + 1)};
            fault.Strokes = Widened(taken);
            fault.Stroke = fault.Strokes.front();
            break;
        }
        case FaultKind::CharacterSplit: {
            Char second = chars[at];
            // Rounds up: five strokes split into 3 and 2. Both halves keep the code, as second
            // began as a copy.
            const std::size_t half = (chars[at].strokes.size() + 1) / 2;
            chars[at].strokes.resize(half);
            second.strokes.erase(second.strokes.begin(),
                                 second.strokes.begin() + static_cast<std::ptrdiff_t>(half));
            // Moves the characters after it one place on, so indices logged earlier for this line
            // would no longer fit; MakeCorpus therefore plants one fault to a line.
            chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(at) + 1, second);
            fault.Chars = {c, c + 1};
            break;
        }
        case FaultKind::LineWithoutCharacters:
            // The line's own stroke list stays, so its ink is still there without a character to
            // hold it.
            chars.clear();
            fault.Chars.clear();
            break;
        case FaultKind::StrokeInNoCharacter:
            fault.Stroke = chars[at].strokes.back();
            chars[at].strokes.pop_back();
            break;
        case FaultKind::LabelsShifted: {
            // Each character gets the code of the one Shift places after it, as an aligner off
            // by Shift would give; past the end, a code of the corpus.
            const int places = 1 + Rand.Below(2);
            fault.Shift = Rand.Unit() < 0.5 ? places : -places;
            // The codes are read out first, because the loop overwrites labels that later
            // characters still need. A, B, C shifted by 1 become B, C and a random code; by -1, a
            // random code, A and B.
            std::vector<std::uint16_t> truth;
            for (const Char& k : chars)
                truth.push_back(CodeOf(k));
            for (std::size_t i = 0; i < chars.size(); ++i) {
                const auto from = static_cast<std::ptrdiff_t>(i) + fault.Shift;
                SetCode(chars[i], from >= 0 && from < static_cast<std::ptrdiff_t>(truth.size())
                                      ? truth[static_cast<std::size_t>(from)]
                                      : Target.Codes[static_cast<std::size_t>(
                                            Rand.Below(static_cast<int>(Target.Codes.size())))]);
            }
            fault.Chars = {0};
            break;
        }
        case FaultKind::Scribble:
            Scribble(Target.Files[place.File].pages[static_cast<std::size_t>(place.Page - 1)],
                     chars[at]);
            break;
        case FaultKind::PagesSwapped:
            break; // planted by pages, not by lines
        }
        Target.Faults.push_back(std::move(fault));
    }

    // Two pages of the same lines' lengths, their codes exchanged character for character.
    void SwapPages(std::size_t fileA, std::int32_t pageA, std::size_t fileB, std::int32_t pageB) {
        // Both are indexed by a's counts, so b needs at least as many lines and characters. The
        // ink stays where it is, and one entry stands for both pages: a in the first file and
        // page, b in the last.
        Page& a = Target.Files[fileA].pages[static_cast<std::size_t>(pageA - 1)];
        Page& b = Target.Files[fileB].pages[static_cast<std::size_t>(pageB - 1)];
        for (std::size_t l = 0; l < a.lines.size(); ++l)
            for (std::size_t c = 0; c < a.lines[l].chars.size(); ++c)
                std::swap(a.lines[l].chars[c].code, b.lines[l].chars[c].code);
        Target.Faults.push_back(
            {FaultKind::PagesSwapped, fileA, pageA, 0, {0}, -1, {}, 0, 0, fileB, pageB});
    }

private:
    // The character's strokes redrawn as a crossing-out: each a zigzag back and forth over its
    // box, across it for one stroke and down it for the next, as a word struck out is: ink of
    // no code.
    void Scribble(Page& page, const Char& character) {
        // The box covers all the character's strokes and has to be complete before the first one
        // is cleared.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const std::int16_t s : character.strokes)
            for (const Point& p : page.strokes[static_cast<std::size_t>(s)].points) {
                left = std::min<double>(left, p.x);
                right = std::max<double>(right, p.x);
                top = std::min<double>(top, p.y);
                bottom = std::max<double>(bottom, p.y);
            }
        for (std::size_t k = 0; k < character.strokes.size(); ++k) {
            std::vector<Point>& points =
                page.strokes[static_cast<std::size_t>(character.strokes[k])].points;
            points.clear();
            constexpr int Sweeps = 9;
            Vec at{left, top};
            for (int sweep = 1; sweep <= Sweeps; ++sweep) {
                // Odd sweeps run to the far side, even ones return. For the first stroke, sweep 3
                // of 9 ends near the right edge, a third of the way down.
                const double along = sweep % 2 == 1 ? 1 : 0;
                const double down = static_cast<double>(sweep) / Sweeps;
                const Vec to = k % 2 == 0
                                   ? Vec{left + (right - left) * along + Rand.Between(-20, 20),
                                         top + (bottom - top) * down}
                                   : Vec{left + (right - left) * down,
                                         top + (bottom - top) * along + Rand.Between(-20, 20)};
                // A sweep's end point is left to the next sweep, which starts there, so each
                // stroke gets 9 x 8 = 72 points.
                for (int step = 0; step < 8; ++step)
                    points.push_back({Coordinate(at.x + (to.x - at.x) * step / 8),
                                      Coordinate(at.y + (to.y - at.y) * step / 8)});
                at = to;
            }
        }
    }

    Corpus& Target;
    Random& Rand;
    std::map<std::uint16_t, std::uint16_t> LookAlikes; // each code of a pair to the other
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
    case FaultKind::LookAlikeCode:
        return "look-alike code";
    case FaultKind::StrokeMovedBack:
        return "stroke moved to the left neighbour";
    case FaultKind::TwoStrokesMoved:
        return "two strokes moved to the neighbour";
    case FaultKind::TwoStrokesMovedBack:
        return "two strokes moved to the left neighbour";
    case FaultKind::LabelsShifted:
        return "labels shifted along the line";
    case FaultKind::PagesSwapped:
        return "pages' labels swapped";
    case FaultKind::Scribble:
        return "scribble labelled as a character";
    }
    return "";
}

// Labels shifted along a line and swapped pages answer false, although they change codes too.
bool IsWrongCode(FaultKind kind) {
    return kind == FaultKind::CodeChanged || kind == FaultKind::LookAlikeCode ||
           kind == FaultKind::LabelsSwapped;
}

// Covers strokes that passed between neighbours; a split character or a loose stroke answers
// false.
bool IsMisCut(FaultKind kind) {
    return kind == FaultKind::StrokeMoved || kind == FaultKind::StrokeMovedBack ||
           kind == FaultKind::TwoStrokesMoved || kind == FaultKind::TwoStrokesMovedBack;
}

// Works on its own copy, so the seed, the sizes and the rest of the caller's shape are kept.
// MostSlant is in degrees.
CorpusShape WithHardFactors(CorpusShape shape) {
    shape.MostSlant = 25;
    shape.SecondStyleWriters = 1.0 / 3;
    shape.Cursive = 0.15;
    shape.ShuffledStrokes = true;
    shape.LookAlikes = true;
    return shape;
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
    std::map<std::uint16_t, std::uint16_t> lookAlikes;
    // Second bytes run from A1 to FE: code 93 is B0FE and code 94 starts the next row at B1A1.
    for (int code = 0; code < shape.Codes; ++code) {
        // GB2312's hanzi rows from b0a1, 94 to a row.
        corpus.Codes.push_back(
            static_cast<std::uint16_t>((0xB0 + code / 94) << 8 | (0xA1 + code % 94)));
        // Pairs are 0 and 1, 2 and 3: the odd code redraws a stroke of the one just before it.
        // With an odd number of codes the last has no look-alike.
        if (shape.LookAlikes && code % 2 == 1) {
            prototypes.push_back(LookAlike(prototypes.back(), random));
            lookAlikes[corpus.Codes[corpus.Codes.size() - 2]] = corpus.Codes.back();
            lookAlikes[corpus.Codes.back()] = corpus.Codes[corpus.Codes.size() - 2];
        } else {
            prototypes.push_back(MakePrototype(random));
        }
    }
    std::vector<Prototype> secondStyle;
    if (shape.SecondStyleWriters > 0)
        for (const Prototype& prototype : prototypes)
            secondStyle.push_back(Restyled(prototype, random));
    for (int w = 0; w < shape.Writers; ++w) {
        Affine hand = WriterHand(random);
        if (shape.MostSlant > 0)
            hand.Lean = std::tan(random.Between(-shape.MostSlant, shape.MostSlant) *
                                 std::numbers::pi / 180);
        // An even share of the writers, spread over them.
        const bool otherStyle = std::floor((w + 1) * shape.SecondStyleWriters) >
                                std::floor(w * shape.SecondStyleWriters);
        // With a share of 1/3, the floor rises at w = 2 and w = 5, so two of six writers use the
        // second style. With a share of 0 it does not rise, and the empty secondStyle is not
        // touched.
        const std::vector<Prototype>& style = otherStyle ? secondStyle : prototypes;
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
                    // Draw adds the strokes to the page and returns their indices, which the line
                    // lists too. The cell of c = 2, l = 1 starts at 1440, 1040.
                    character.strokes =
                        Draw(AsWritten(style[static_cast<std::size_t>(code)], shape, random), hand,
                             {Margin + c * CharPitch, Margin + l * LinePitch}, shape.PointStep,
                             random, page);
                    line.strokes.insert(line.strokes.end(), character.strokes.begin(),
                                        character.strokes.end());
                    // Counted before the faults, so split characters and emptied lines do not show
                    // in it.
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
        {FaultKind::StrokeInNoCharacter, plan.LooseStrokes},
        {FaultKind::LookAlikeCode, plan.LookAlikeCodes},
        {FaultKind::StrokeMovedBack, plan.StrokesMovedBack},
        {FaultKind::TwoStrokesMoved, plan.TwoStrokesMoved},
        {FaultKind::TwoStrokesMovedBack, plan.TwoStrokesMovedBack},
        {FaultKind::LabelsShifted, plan.LineShifts},
        {FaultKind::Scribble, plan.Scribbles}};
    Planter planter(corpus, random, std::move(lookAlikes));
    // Shared by all kinds, so no line is used twice. When the lines run out the rest of the plan
    // is dropped: with 6 lines, 4 changed codes and 4 label swaps end as 4 and 2.
    std::size_t next = 0;
    for (const auto& [kind, count] : wanted)
        for (int i = 0; i < count && next < places.size(); ++i)
            planter.Plant(places[next++], kind);
    // Page swaps between pages of no other fault, taken in the order of the places left.
    std::vector<std::pair<std::size_t, std::int32_t>> clean;
    for (std::size_t i = next; i < places.size() && plan.PageSwaps > 0; ++i) {
        const std::pair<std::size_t, std::int32_t> page{places[i].File, places[i].Page};
        // An unused line may lie on a page whose other lines have faults, so the log is searched
        // by page.
        const bool faulty =
            std::any_of(corpus.Faults.begin(), corpus.Faults.end(), [&](const PlantedFault& f) {
                return f.File == page.first && f.Page == page.second;
            });
        if (!faulty && std::find(clean.begin(), clean.end(), page) == clean.end())
            clean.push_back(page);
    }
    // Takes the pages two by two, so five give at most two swaps and one is left over. Pages
    // without a fault have shape.Lines lines of shape.CharsPerLine characters, which gives
    // SwapPages the equal counts it needs.
    for (int i = 0; i < plan.PageSwaps && static_cast<std::size_t>(2 * i + 1) < clean.size(); ++i)
        planter.SwapPages(clean[static_cast<std::size_t>(2 * i)].first,
                          clean[static_cast<std::size_t>(2 * i)].second,
                          clean[static_cast<std::size_t>(2 * i + 1)].first,
                          clean[static_cast<std::size_t>(2 * i + 1)].second);
    return corpus;
}

void WriteCorpus(const Corpus& corpus, const std::filesystem::path& folder) {
    // The number in the name is the index in Files, which the faults log as File, so a fault with
    // File 3 is in writer-003.qins. The log itself is not written.
    for (std::size_t f = 0; f < corpus.Files.size(); ++f)
        WriteFile(folder / Corpus::FileName(f), Encode(corpus.Files[f]));
}

} // namespace qins::fixture
