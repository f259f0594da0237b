// Whatever the bytes, the reader must stay inside the store, keep its promises about what it
// leaves there, and end; and the page it leaves must be spread, taken back and drawn without
// harm, in time linear in the page.
//
// An input is a few control bytes, then the sample file:
//   byte 0      bit 0: the kind (QINS, QINL); bit 1: reads fail from an offset on; bit 2: seeks
//               fail; bits 3-4: then the file again as the dataset commands read it (1 keeping
//               the strokes' extremes, 2 or 3 passing over the points), with reads that fail
//   bytes 1-4   the offset, little-endian, taken modulo the file's length plus one
//   byte 5      how many command bytes follow (at most 64, fewer for large inputs)
//   commands    each byte % 5: Down, Up, Larger, Normal, a repaint without a page change
// After the commands the reader goes on towards the end of the file and back one page. Every
// input starts from a new store, so a finding reproduces on its own. Then, when reads and seeks
// do not fail, the file is read again to its end and, if every page is sound, written again
// with the writer: the copy must be the same bytes.
#include "browse/PageRead.h"
#include "display/PageGeometryCache.h"
#include "display/PageRenderer.h"
#include "display/SpacingCommands.h"
#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"
#include "tests/support/RoundTrip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace qins;

constexpr std::size_t ControlBytes = 6;
// The commands and the steps to the end together handle about this many bytes of pages, at
// least 2 and at most 64 steps: a large input gets fewer, so that an input's time grows with
// its length, and work that grows faster stands out against the time limit.
constexpr std::size_t StepBytes = 1 << 20;

void Require(bool condition) {
    if (!condition)
        std::abort();
}

void CheckPage(const PageStore& store) {
    Require(store.StrokeCount >= 0 && store.StrokeCount <= MaxStrokes);
    Require(store.LineCount >= 0 && store.LineCount <= MaxLines);
    std::int64_t next = 0;
    for (std::int32_t i = 0; i < store.StrokeCount; ++i) {
        Require(store.StrokeStarts[static_cast<std::size_t>(i)] == next);
        Require(store.StrokePointCounts[static_cast<std::size_t>(i)] >= 0);
        next += store.StrokePointCounts[static_cast<std::size_t>(i)];
    }
    Require(next <= MaxPoints);
    const auto checkList = [&](const StrokeIndexList& list, std::int16_t count) {
        Require(count >= 0 && (count == 0 || list));
        for (std::size_t e = 0; e < static_cast<std::size_t>(count); ++e)
            Require(list[e] >= 0 && list[e] < store.StrokeCount);
    };
    for (std::int32_t l = 0; l < store.LineCount; ++l) {
        const TextLine& line = store.TextLines[static_cast<std::size_t>(l)];
        checkList(line.StrokeIndices, line.StrokeCount);
        if (store.FileKind != QINS)
            continue;
        Require(line.CharCount >= 0 && line.CharCount <= MaxCharsPerLine);
        for (std::int16_t c = 0; c < line.CharCount; ++c)
            checkList(line.Chars[static_cast<std::size_t>(c)].StrokeIndices,
                      line.Chars[static_cast<std::size_t>(c)].StrokeCount);
    }
}

// A drawing context that draws nothing: the pass's own arithmetic is what is under test.
class NullCDC final : public CDC {
public:
    const CPen* SelectObject(const CPen*) override { return nullptr; }
    const CFont* SelectObject(const CFont*) override { return nullptr; }
    void MoveTo(std::int32_t, std::int32_t) override {}
    void LineTo(std::int32_t, std::int32_t) override {}
    void TextOut(std::int32_t, std::int32_t, const unsigned char*, std::int32_t) override {}
};

// The window's part: a repaint forgets the page's boxes and draws at once, as the view does;
// an expose draws with the boxes kept.
class FuzzHost final : public ViewHost {
public:
    explicit FuzzHost(PageStore& store) : Store(store) {}

    void SetTitle(const std::string&) override {}
    void Repaint() override {
        Geometry.Forget();
        Expose();
    }
    void ShowMessage(std::string_view, const std::string&) override {}
    void SetScrollSizes(std::int32_t, std::int32_t) override {}
    std::optional<std::string> RunOpenDialog() override { return std::nullopt; }
    void ShowPageStatus(const std::string&) override {}

    void Expose() {
        NullCDC dc;
        OnDraw(Store, dc, Geometry);
    }

private:
    PageStore& Store;
    PageGeometryCache Geometry;
};

void ShowNext(PageStore& store, FuzzHost& host) {
    ReadPageAtPosition(store, host);
    CheckPage(store);
    host.Repaint();
}

void ShowPrevious(PageStore& store, FuzzHost& host) {
    if (SeekPreviousPage(store))
        ShowNext(store, host);
}

void Run(PageStore& store, FuzzHost& host, const std::uint8_t* commands, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        switch (commands[i] % 5) {
        case 0:
            if (store.EndOfFile == 0)
                ShowNext(store, host);
            break;
        case 1:
            ShowPrevious(store, host);
            break;
        case 2:
            OnSpacingLarger(store, host);
            break;
        case 3:
            OnSpacingNormal(store, host);
            break;
        default:
            host.Expose();
            break;
        }
        CheckPage(store);
    }
}

std::uint32_t DecodeUint32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < ControlBytes)
        return 0;
    const std::uint8_t options = data[0];
    const std::size_t steps = std::clamp<std::size_t>(StepBytes / size, 2, 64);
    const std::size_t commands = std::min<std::size_t>({data[5], steps, size - ControlBytes});
    const std::uint8_t* file = data + ControlBytes + commands;
    const std::size_t length = size - ControlBytes - commands;

    const auto makeSource = [&] {
        auto source =
            std::make_unique<MemoryFileSource>(std::vector<unsigned char>(file, file + length));
        if (options & 2)
            source->FailReadsFrom(DecodeUint32(data + 1) % (length + 1));
        if (options & 4)
            source->FailSeeks();
        return source;
    };
    auto store = std::make_unique<PageStore>();
    store->FileKind = options & 1 ? QINL : QINS;
    if (!OpenSampleFile(*store, makeSource()))
        return 0;
    FuzzHost host(*store);
    ShowNext(*store, host);
    Run(*store, host, data + ControlBytes, commands);
    for (std::size_t step = commands; store->EndOfFile == 0 && step < steps; ++step)
        ShowNext(*store, host);
    ShowPrevious(*store, host);
    if (const int counting = (options >> 3) & 3; counting != 0) {
        constexpr PointReading modes[] = {PointReading::Extremes, PointReading::Counted,
                                          PointReading::Stored};
        const PointReading points = modes[counting - 1];
        auto counted = std::make_unique<PageStore>();
        counted->FileKind = store->FileKind;
        if (OpenSampleFile(*counted, makeSource()))
            for (std::size_t step = 0; counted->EndOfFile == 0 && step < steps; ++step) {
                ReleasePageLists(*counted);
                ReadNextPage(*counted, points);
                CheckPage(*counted);
            }
    }
    if ((options & 6) == 0) {
        const std::vector<unsigned char> bytes(file, file + length);
        const auto rewritten = fixture::RewrittenFile(bytes, store->FileKind);
        Require(!rewritten || *rewritten == bytes);
    }
    return 0;
}
