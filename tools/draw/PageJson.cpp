#include "tools/draw/PageJson.h"

#include "dataset/codes/CodeText.h"
#include "dataset/engine/FaultNames.h"
#include "output/JsonText.h"
#include "tools/draw/ExportedPage.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace qins {

using dataset::CodeHex;
using dataset::CodeTextUtf8;
using dataset::KindKey;
namespace {

// Numbers are written straight into the line: a page has a hundred thousand of them.
void AppendNumber(std::string& out, std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// Strings go through the JSON library, which escapes them.
void AppendString(std::string& out, const std::string& utf8) {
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

void AppendStrokes(std::string& out, const PageStore& store) {
    out += "\"strokes\":[";
    for (std::int32_t s = 0; s < store.StrokeCount; ++s) {
        const std::int32_t first = store.StrokeStarts[static_cast<std::size_t>(s)];
        const std::int32_t count = store.StrokePointCounts[static_cast<std::size_t>(s)];
        // Written in place: at most "-32768," twice a point, and the brackets and a comma.
        const std::size_t start = out.size();
        out.resize(start + 14 * static_cast<std::size_t>(count) + 3);
        char* at = out.data() + start;
        if (s > 0)
            *at++ = ',';
        *at++ = '[';
        for (std::int32_t p = first; p < first + count; ++p) {
            if (p > first)
                *at++ = ',';
            const InkPoint& point = store.InkPoints[static_cast<std::size_t>(p)];
            at = std::to_chars(at, at + 6, FileX(point)).ptr;
            *at++ = ',';
            at = std::to_chars(at, at + 6, FileY(point)).ptr;
        }
        *at++ = ']';
        out.resize(static_cast<std::size_t>(at - out.data()));
    }
    out += ']';
}

void AppendChars(std::string& out, const TextLine& line) {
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
    }
    out += ']';
}

} // namespace

void AppendPageJson(std::string& out, const std::string& path, const PageStore& store,
                    std::int32_t position) {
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
    AppendStrokes(out, store);
    out += ",\"lines\":[";
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        if (l > 0)
            out += ',';
        out += "{\"strokes\":";
        AppendIndices(out, line.StrokeIndices.get(), line.StrokeCount);
        if (store.FileKind == QINS)
            AppendChars(out, line);
        out += '}';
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
    out += "}\n";
}

} // namespace qins
