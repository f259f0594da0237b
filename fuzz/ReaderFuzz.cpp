// Whatever the bytes, the reader must stay inside the store, keep its promises about what it
// leaves there, and end; and the page it leaves must be spread and drawn without harm.
#include "browse/PageRead.h"
#include "display/PageRenderer.h"
#include "platform/MemoryFileSource.h"
#include "sample/SampleReader.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

using namespace qins;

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
        for (std::int16_t e = 0; e < count; ++e)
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

void ShowNext(PageStore& store) {
    ReadPage(store);
    CheckPage(store);
    NullCDC dc;
    OnDraw(store, dc);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto* store = new PageStore();
    for (const std::int32_t kind : {QINS, QINL}) {
        store->FileKind = kind;
        if (!OpenSampleFile(*store, std::make_unique<MemoryFileSource>(
                                        std::vector<unsigned char>(data, data + size))))
            continue;
        // Forward two pages, back one, then on to the end; every step must end.
        ShowNext(*store);
        ShowNext(*store);
        if (SeekPreviousPage(*store))
            ShowNext(*store);
        for (int steps = 0; store->EndOfFile == 0 && steps < 64; ++steps)
            ShowNext(*store);
        if (SeekPreviousPage(*store))
            ShowNext(*store);
    }
    return 0;
}
