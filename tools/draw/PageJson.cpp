/*
 * Writes a page as one line of JSON, built by hand in a string, with the JSON library used only to
 * escape texts. AppendPageJson goes through the strokes, then the lines and their characters, then
 * the damage, and offers the text to PageText's Hand between values. The helpers share that one
 * string, which may be emptied at each such offer, so none may rely on text appended before it.
 * What stays below a piece after the last record is left in Text for the caller.
 */
#include "tools/draw/PageJson.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/FaultNames.h"
#include "output/JsonText.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

namespace qins {

using dataset::CodeHex;
using dataset::CodeTextUtf8;
using dataset::KindKey;
namespace {

// Numbers are written straight into the line: a page has a hundred thousand of them.
void AppendNumber(std::string& out, std::int64_t value) {
    // The longest value, "-9223372036854775808", takes 20 characters, so the conversion cannot run
    // out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Strings go through the JSON library, which escapes them.
void AppendString(std::string& out, const std::string& utf8) {
    // dump throws on text that is not valid UTF-8, which is why the path and the damage's
    // description pass through Utf8OrReplaced first.
    out += nlohmann::json(utf8).dump();
}

void AppendIndices(std::string& out, const std::int16_t* indices, std::int16_t count) {
    out += '[';
    for (std::int16_t i = 0; i < count; ++i) {
        if (i > 0)
            out += ',';
        AppendNumber(out, indices[i]);
    }
    out += ']';
}

// Points are written in place: at most ",-32768" twice a point.
constexpr std::size_t MaxPointBytes = 14;
// 65536 / 14 gives 4681 points, at most 65534 bytes, so a run stays within a step.
constexpr std::int32_t RunPoints = PageText::StepBytes / MaxPointBytes;

// The points from first to end, after the one before them if any.
void AppendPoints(std::string& out, const PageStore& store, std::int32_t first, std::int32_t end,
                  bool after) {
    // The string is first lengthened to the worst case, written through a bare pointer and then
    // cut to what was used: the points (1,2) and (3,4) at a stroke's start take 28 bytes and keep
    // the 7 of "1,2,3,4".
    const std::size_t start = out.size();
    out.resize(start + MaxPointBytes * static_cast<std::size_t>(end - first));
    char* at = out.data() + start;
    for (std::int32_t p = first; p < end; ++p) {
        if (p > first || after)
            *at++ = ',';
        const std::int16_t* point = store.StoredPoints.data() + 2 * static_cast<std::size_t>(p);
        at = std::to_chars(at, at + 6, point[0]).ptr;
        *at++ = ',';
        at = std::to_chars(at, at + 6, point[1]).ptr;
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
}

void AppendStrokes(PageText& pieces, const PageStore& store) {
    std::string& out = pieces.Text;
    out += "\"strokes\":[";
    for (std::int32_t s = 0; s < store.StrokeCount; ++s) {
        const std::int32_t first = store.StrokeStarts[static_cast<std::size_t>(s)];
        const std::int32_t end = first + store.StrokePointCounts[static_cast<std::size_t>(s)];
        // A stroke of 10000 points goes out in runs of 4681, 4681 and 638; the later runs start
        // with a comma. One without points becomes "[]", so that the indices of the strokes after
        // it still hold.
        out += s > 0 ? ",[" : "[";
        // A stroke of any length in runs of points, each a step.
        for (std::int32_t run = first; run < end; run += RunPoints) {
            const std::int32_t runEnd = std::min(end, run + RunPoints);
            pieces.MakeRoom(MaxPointBytes * static_cast<std::size_t>(runEnd - run));
            AppendPoints(out, store, run, runEnd, run > first);
            pieces.HandIfFull();
        }
        out += ']';
    }
    out += ']';
}

void AppendChars(PageText& pieces, const TextLine& line) {
    std::string& out = pieces.Text;
    out += ",\"chars\":[";
    for (std::int16_t c = 0; c < line.CharCount; ++c) {
        const CharRecord& record = line.Chars[static_cast<std::size_t>(c)];
        if (c > 0)
            out += ',';
        out += "{\"code\":\"";
        out += CodeHex(record.Code);
        out += "\",\"text\":";
        if (const auto text = CodeTextUtf8(record.Code))
            AppendString(out, *text);
        else
            out += "null";
        out += ",\"strokes\":";
        AppendIndices(out, record.StrokeIndices.get(), record.StrokeCount);
        out += '}';
        pieces.HandIfFull();
    }
    out += ']';
}

} // namespace

void PageText::MakeRoom(std::size_t bytes) {
    const std::size_t needed = Text.size() + bytes;
    if (needed <= Text.capacity())
        return;
    std::size_t room = std::max(needed, 2 * Text.capacity()); // as a string grows
    // Keeps the sum below from overflowing: with the default PieceBytes there are no pieces, and
    // plain doubling stands.
    if (PieceBytes <= std::numeric_limits<std::size_t>::max() - StepBytes) {
        // A text of more than a step takes a piece's memory at once: every such string the same
        // size, so that one freed serves for the next.
        const std::size_t piece = std::max(needed, PieceBytes + StepBytes);
        // With pieces of 1048576 bytes, a text that needs 70000 reserves 1114112 at once, while
        // one that needs 100 grows by doubling as usual.
        room = needed > StepBytes ? piece : std::min(room, piece);
    }
    Text.reserve(room);
}

void AppendPageJson(PageText& pieces, const std::string& path, const PageStore& store,
                    std::int32_t position) {
    std::string& out = pieces.Text;
    bool valid = true;
    out += "{\"file\":";
    AppendString(out, Utf8OrReplaced(path, valid));
    out += ",\"kind\":\"";
    out += KindKey(store.FileKind);
    out += "\",\"page\":";
    AppendNumber(out, position);
    out += ",\"page_number\":";
    AppendNumber(out, store.PageNumber);
    out += ',';
    AppendStrokes(pieces, store);
    out += ",\"lines\":[";
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        if (l > 0)
            out += ',';
        out += "{\"strokes\":";
        AppendIndices(out, line.StrokeIndices.get(), line.StrokeCount);
        if (store.FileKind == QINS)
            AppendChars(pieces, line);
        out += '}';
        pieces.HandIfFull();
    }
    out += ']';
    if (store.Damage.Fault != ReadFault::None) {
        out += ",\"damage\":{\"fault\":\"";
        out += dataset::FaultName(store.Damage.Fault);
        out += "\",\"offset\":";
        AppendNumber(out, static_cast<std::int64_t>(store.Damage.Offset));
        out += ",\"detail\":";
        bool detailValid = true;
        AppendString(out, Utf8OrReplaced(DescribePageDamage(store.Damage), detailValid));
        out += '}';
    }
    // Line breaks inside strings are escaped, so this is the record's only one.
    out += "}\n";
    pieces.HandIfFull();
}

} // namespace qins
