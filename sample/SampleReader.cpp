#include "sample/SampleReader.h"

#include "sample/PointWidening.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>

namespace qins {
namespace {

std::int16_t DecodeInt16(const unsigned char* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::int32_t DecodeInt32(const unsigned char* bytes) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) |
                                     (static_cast<std::uint32_t>(bytes[1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// Whether every index names one of a page's strokes: the least and the greatest are found a
// block of 16 at a time, which the compiler does in vector instructions.
bool AllNameStrokes(std::span<const std::int16_t> indices, std::int32_t strokes) {
    constexpr std::size_t Block = 16;
    std::int16_t least = 0;
    std::int16_t greatest = 0;
    std::size_t e = 0;
    for (; e + Block <= indices.size(); e += Block)
        for (std::size_t b = 0; b < Block; ++b) {
            least = std::min(least, indices[e + b]);
            greatest = std::max(greatest, indices[e + b]);
        }
    for (; e < indices.size(); ++e) {
        least = std::min(least, indices[e]);
        greatest = std::max(greatest, indices[e]);
    }
    return least >= 0 && greatest < strokes;
}

// Reads one page record into the store, keeping what is whole when the record is damaged.
class PageRecordReader {
public:
    PageRecordReader(PageStore& store, PointReading points)
        : Store(store), File(store.SampleFile), Points(points) {}

    // Reads the record; false when it stopped before the record's end (cut short, or the file
    // failed), so that nothing after it can be located.
    bool Read() {
        unsigned char lead[4];
        unsigned char field[4];
        if (Take(lead, 4) && Take(field, 4)) {
            Store.PageNumber = DecodeInt32(field);
            if (Take(field, 4) && ReadStrokes(DecodeInt32(field)))
                ReadLines();
        }
        return !Stopped;
    }

private:
    // Reads count bytes; on a short read notes why and stops the record.
    bool Take(void* destination, std::size_t count) {
        if (Stopped)
            return false;
        const std::uint64_t at = File.GetPosition();
        if (File.Read(destination, count) == count)
            return true;
        Stopped = true;
        Note(File.LastReadFailed() ? ReadFault::ReadError : ReadFault::CutShort, at);
        return false;
    }

    // Moves past count bytes that the store has no room for.
    bool Skip(std::uint64_t count) {
        if (Stopped)
            return false;
        const std::uint64_t at = File.GetPosition();
        const std::uint64_t room = Store.FileLength > at ? Store.FileLength - at : 0;
        if (!File.Seek(at + std::min(count, room))) {
            Stopped = true;
            Note(ReadFault::ReadError, at);
            return false;
        }
        if (count > room) {
            Stopped = true;
            Note(ReadFault::CutShort, at);
            return false;
        }
        return true;
    }

    bool TakeInt16(std::int16_t& value) {
        unsigned char bytes[2];
        if (!Take(bytes, 2))
            return false;
        value = DecodeInt16(bytes);
        return true;
    }

    // A count as the loops use it: negative counts run no loop, and are noted.
    template <typename Count> Count NonNegative(Count count) {
        if (count >= 0)
            return count;
        Note(ReadFault::NegativeCount, File.GetPosition());
        return 0;
    }

    // Keeps the first fault, except that a read error, which ends the file, takes precedence.
    void Note(ReadFault fault, std::uint64_t offset) {
        const ReadFault noted = Store.Damage.Fault;
        if (noted != ReadFault::None && (fault != ReadFault::ReadError || noted == fault))
            return;
        Store.Damage.Fault = fault;
        Store.Damage.Offset = offset;
        if (fault == ReadFault::ReadError)
            Store.Damage.Detail = File.LastError();
    }

    bool ReadStrokes(std::int32_t declared) {
        const std::int32_t count = NonNegative(declared);
        if (count > MaxStrokes)
            Note(ReadFault::TooManyStrokes, File.GetPosition());
        std::int32_t next = 0; // index in InkPoints of the next stroke's first point
        const std::int32_t kept = std::min(count, MaxStrokes);
        for (std::int32_t i = 0; i < kept; ++i) {
            if (const std::int32_t read = ReadBufferedStrokes(i, kept, next); read > 0) {
                i += read - 1;
                continue;
            }
            std::int16_t declaredPoints = 0;
            if (!TakeInt16(declaredPoints))
                return false;
            const std::int32_t points = NonNegative<std::int32_t>(declaredPoints);
            if (next + points > MaxPoints) {
                Note(ReadFault::TooManyPoints, File.GetPosition());
                if (!Skip(4ull * static_cast<std::uint32_t>(points)))
                    return false;
                Store.StrokePointCounts[static_cast<std::size_t>(i)] = 0;
                if (Points == PointReading::Extremes)
                    Store.StrokeExtents[static_cast<std::size_t>(i)] = NoExtent;
                Store.StrokeStarts[static_cast<std::size_t>(i)] = next;
                Store.StrokeCount = i + 1;
                continue;
            }
            if (!ReadPoints(i, next, points))
                return false;
            Store.StrokePointCounts[static_cast<std::size_t>(i)] = points;
            Store.StrokeStarts[static_cast<std::size_t>(i)] = next;
            Store.StrokeCount = i + 1;
            next += points;
        }
        return count <= MaxStrokes || SkipStrokes(static_cast<std::uint32_t>(count - MaxStrokes));
    }

    // Reads the strokes from first on (up to end) straight from the file's buffer while they
    // lie whole in it and are sound; how many it read. The first stroke that is not (a negative
    // count, points past the store's capacity, a record cut by the buffer's end) is left to
    // the field-by-field path, which notes what is wrong with it.
    std::int32_t ReadBufferedStrokes(std::int32_t first, std::int32_t end, std::int32_t& next) {
        // One loop for each mode, so that the loop over strokes, the reader's busiest, holds
        // only what its mode does.
        switch (Points) {
        case PointReading::Widened:
            return ReadBufferedStrokesAs<PointReading::Widened>(first, end, next);
        case PointReading::Extremes:
            return ReadBufferedStrokesAs<PointReading::Extremes>(first, end, next);
        case PointReading::Counted:
            return ReadBufferedStrokesAs<PointReading::Counted>(first, end, next);
        case PointReading::Stored:
            return ReadBufferedStrokesAs<PointReading::Stored>(first, end, next);
        }
        return 0;
    }

    template <PointReading Mode>
    std::int32_t ReadBufferedStrokesAs(std::int32_t first, std::int32_t end, std::int32_t& next) {
        const std::span<const unsigned char> bytes = File.Buffered();
        std::size_t used = 0;
        std::int32_t i = first;
        for (; i < end && used + 2 <= bytes.size(); ++i) {
            const std::int16_t points = DecodeInt16(bytes.data() + used);
            const std::size_t size =
                4 * static_cast<std::size_t>(std::max<std::int16_t>(points, 0));
            if (points < 0 || next + points > MaxPoints || size > bytes.size() - used - 2)
                break;
            const unsigned char* raw = bytes.data() + used + 2;
            const auto stroke = static_cast<std::size_t>(i);
            if constexpr (Mode == PointReading::Widened)
                WidenPoints(raw, Store.InkPoints.data() + next, static_cast<std::size_t>(points));
            else if constexpr (Mode == PointReading::Extremes)
                Store.StrokeExtents[stroke] = ExtentOfPoints(raw, static_cast<std::size_t>(points));
            else if constexpr (Mode == PointReading::Stored)
                StorePoints(raw, Store.StoredPoints.data() + 2 * next,
                            static_cast<std::size_t>(points));
            Store.StrokePointCounts[stroke] = points;
            Store.StrokeStarts[stroke] = next;
            next += points;
            used += 2 + size;
        }
        if (i == first)
            return 0;
        Store.StrokeCount = i;
        // Within the buffer: a move of the cursor, which cannot fail.
        File.Seek(File.GetPosition() + used);
        return i - first;
    }

    // Moves past one stroke record.
    bool SkipStroke() {
        std::int16_t declaredPoints = 0;
        return TakeInt16(declaredPoints) &&
               Skip(4ull * static_cast<std::uint16_t>(NonNegative(declaredPoints)));
    }

    // Moves past count stroke records that the store has no room for. A page may declare two
    // billion of them, so they are looked at where they lie in the file's buffer, a run of
    // strokes without points at a time, rather than field by field.
    bool SkipStrokes(std::uint64_t count) {
        while (count > 0) {
            const std::span<const unsigned char> bytes = File.Peek();
            if (bytes.size() < 2) {
                // Not even a point count left in the buffer: read it as a field, which notes
                // why it cannot be had.
                if (!SkipStroke())
                    return false;
                --count;
                continue;
            }
            const std::uint64_t at = File.GetPosition();
            std::size_t used = 0;
            std::uint64_t pointBytes = 0; // of a stroke whose points run past the buffer
            while (count > 0 && used + 2 <= bytes.size() && pointBytes == 0) {
                const std::uint64_t empty =
                    std::min<std::uint64_t>(count, LeadingZeroBytes(bytes.subspan(used)) / 2);
                if (empty > 0) {
                    used += 2 * static_cast<std::size_t>(empty);
                    count -= empty;
                    continue;
                }
                const std::int16_t declaredPoints = DecodeInt16(bytes.data() + used);
                used += 2;
                --count;
                if (declaredPoints < 0)
                    Note(ReadFault::NegativeCount, at + used);
                const std::uint64_t points =
                    4ull * static_cast<std::uint16_t>(std::max<std::int16_t>(declaredPoints, 0));
                if (points <= bytes.size() - used)
                    used += static_cast<std::size_t>(points);
                else
                    pointBytes = points;
            }
            if (!File.Seek(at + used)) {
                Stopped = true;
                Note(ReadFault::ReadError, at + used);
                return false;
            }
            if (pointBytes > 0 && !Skip(pointBytes))
                return false;
        }
        return true;
    }

    // How many bytes from the first on are zero: 64 at a time, so that a run of empty strokes
    // is passed over at memory speed.
    static std::size_t LeadingZeroBytes(std::span<const unsigned char> bytes) {
        constexpr std::size_t Block = 64;
        std::size_t zeros = 0;
        for (; zeros + Block <= bytes.size(); zeros += Block) {
            std::uint64_t words[Block / 8];
            std::memcpy(words, bytes.data() + zeros, Block);
            std::uint64_t any = 0;
            for (const std::uint64_t word : words)
                any |= word;
            if (any != 0)
                break;
        }
        while (zeros < bytes.size() && bytes[zeros] == 0)
            ++zeros;
        return zeros;
    }

    // Reads a stroke's points in one go into the back half of the slots they end up in, then
    // widens them in place from the front (or keeps only their extremes, or their stored values).
    bool ReadPoints(std::int32_t stroke, std::int32_t first, std::int32_t count) {
        static_assert(sizeof(InkPoint) == 8, "two raw points fit in the slot of one");
        const auto size = static_cast<std::size_t>(count);
        if (Points == PointReading::Counted)
            return Skip(4 * size);
        if (Points == PointReading::Stored) {
            auto* stored = reinterpret_cast<unsigned char*>(Store.StoredPoints.data() + 2 * first);
            if (!Take(stored, 4 * size))
                return false;
            StorePoints(stored, Store.StoredPoints.data() + 2 * first, size);
            return true;
        }
        // data() + first: a stroke of no points may start at the end of a full store.
        InkPoint* slots = Store.InkPoints.data() + first;
        unsigned char* raw = reinterpret_cast<unsigned char*>(slots) + 4 * size;
        if (!Take(raw, 4 * size))
            return false;
        if (Points == PointReading::Widened)
            WidenPoints(raw, slots, size);
        else
            Store.StrokeExtents[static_cast<std::size_t>(stroke)] = ExtentOfPoints(raw, size);
        return true;
    }

    void ReadLines() {
        std::int16_t declared = 0;
        if (!TakeInt16(declared))
            return;
        const std::int32_t count = NonNegative<std::int32_t>(declared);
        if (count > MaxLines)
            Note(ReadFault::TooManyLines, File.GetPosition());
        for (std::int32_t l = 0; l < count; ++l) {
            TextLine* line = l < MaxLines ? &Store.TextLines[static_cast<std::size_t>(l)] : nullptr;
            if (!ReadLine(line))
                return;
            if (line)
                Store.LineCount = l + 1;
        }
    }

    // Reads a line record into line, or past it when line is null.
    bool ReadLine(TextLine* line) {
        if (!ReadStrokeIndexList(line ? &line->StrokeIndices : nullptr,
                                 line ? &line->StrokeCount : nullptr))
            return false;
        if (Store.FileKind == QINL)
            return true;
        std::int16_t declared = 0;
        if (!TakeInt16(declared))
            return false;
        const std::int16_t count = NonNegative(declared);
        if (count > MaxCharsPerLine)
            Note(ReadFault::TooManyChars, File.GetPosition());
        for (std::int16_t k = 0; k < count; ++k) {
            CharRecord* character =
                line && k < MaxCharsPerLine ? &line->Chars[static_cast<std::size_t>(k)] : nullptr;
            unsigned char code[2];
            if (!Take(code, 2))
                return false;
            if (!ReadStrokeIndexList(character ? &character->StrokeIndices : nullptr,
                                     character ? &character->StrokeCount : nullptr))
                return false;
            if (character) {
                character->Code[0] = code[0];
                character->Code[1] = code[1];
                character->Code[2] = 0;
            }
        }
        if (line)
            line->CharCount = std::min<std::int16_t>(count, MaxCharsPerLine);
        return true;
    }

    // Reads a count and that many stroke indices into a list of its own; indices that name no
    // stroke of the page are dropped, so that everything after the reader can trust them.
    bool ReadStrokeIndexList(StrokeIndexList* list, std::int16_t* kept) {
        std::int16_t declared = 0;
        if (!TakeInt16(declared))
            return false;
        const std::int16_t count = NonNegative(declared);
        if (!list)
            return Skip(2ull * static_cast<std::uint16_t>(count));
        *kept = 0;
        *list = StrokeIndexList(new std::int16_t[static_cast<std::size_t>(count)]);
        auto* raw = reinterpret_cast<unsigned char*>(list->get());
        if (!Take(raw, 2 * static_cast<std::size_t>(count)))
            return false;
        std::int16_t* indices = list->get();
        if constexpr (std::endian::native != std::endian::little)
            for (std::int16_t e = 0; e < count; ++e)
                indices[e] = DecodeInt16(raw + 2 * e);
        *kept = SiftStrokeIndices(indices, count);
        if (*kept < count)
            Note(ReadFault::BadStrokeIndex, File.GetPosition());
        return true;
    }

    // Keeps, from the first on and in their order, the count indices that name a stroke of the
    // page; how many. A sound list, the common case, is kept as read.
    std::int16_t SiftStrokeIndices(std::int16_t* indices, std::int16_t count) const {
        if (AllNameStrokes({indices, static_cast<std::size_t>(count)}, Store.StrokeCount))
            return count;
        std::int16_t valid = 0;
        for (std::int16_t e = 0; e < count; ++e)
            if (indices[e] >= 0 && indices[e] < Store.StrokeCount)
                indices[valid++] = indices[e];
        return valid;
    }

    PageStore& Store;
    CFile& File;
    const PointReading Points;
    bool Stopped = false;
};

void ClearPage(PageStore& store) {
    store.StrokeCount = 0;
    store.LineCount = 0;
    store.Damage = PageDamage{};
}

bool ReadSampleHeader(CFile& file, SampleHeader& header, std::string& failure) {
    const auto take = [&](void* destination, std::size_t count) {
        if (file.Read(destination, count) == count)
            return true;
        failure = file.LastReadFailed() ? "the file could not be read: " + file.LastError()
                                        : "the file ends inside its header";
        return false;
    };
    unsigned char lengthField[4];
    if (!take(lengthField, 4))
        return false;
    const std::int32_t length = DecodeInt32(lengthField);
    if (length < MinHeaderLength || length > MaxHeaderLength) {
        failure = "the header length " + std::to_string(length) + " is outside " +
                  std::to_string(MinHeaderLength) + " to " + std::to_string(MaxHeaderLength);
        return false;
    }
    unsigned char tailB[2];
    if (!take(header.HeaderTag, 8) ||
        !take(header.HeaderBlock, static_cast<std::size_t>(length - MinHeaderLength)) ||
        !take(header.TailFieldA, 20) || !take(tailB, 2) || !take(header.TailFieldC, 20))
        return false;
    header.TailFieldB = static_cast<std::uint16_t>(tailB[0] | (tailB[1] << 8));
    return true;
}

void CloseSampleFile(PageStore& store) {
    if (store.FileOpen == 1) {
        store.SampleFile.Close();
        store.FileOpen = 0;
    }
}

bool Refuse(const std::string& reason, std::string* failure) {
    if (failure)
        *failure = reason;
    return false;
}

// Reads the header of a freshly opened file and, when it is sound, puts the store at
// "open, no page". A bad header closes the file again and changes nothing else.
bool StartReading(PageStore& store, std::string* failure) {
    SampleHeader header{};
    std::string reason;
    if (!ReadSampleHeader(store.SampleFile, header, reason)) {
        store.SampleFile.Close();
        return Refuse(reason, failure);
    }
    store.ViewScale = 1.5;
    store.FileOpen = 1;
    store.SpacingApplied = 0;
    store.PageCounter = 0;
    store.EndOfFile = 0;
    store.FileLength = store.SampleFile.GetLength();
    store.SampleHeader = header;
    return true;
}

} // namespace

bool OpenSampleFile(PageStore& store, const std::string& path, std::string* failure) {
    CloseSampleFile(store);
    std::string reason;
    if (!store.SampleFile.Open(path, &reason))
        return Refuse(reason, failure);
    return StartReading(store, failure);
}

bool OpenSampleFile(PageStore& store, std::unique_ptr<FileSource> source, std::string* failure) {
    CloseSampleFile(store);
    if (!store.SampleFile.Open(std::move(source)))
        return Refuse("no file", failure);
    return StartReading(store, failure);
}

void ReadNextPage(PageStore& store, PointReading points) {
    if (store.FileOpen == 0)
        return;
    // Without a record (at the end) the lists of the page held were just released, so the page
    // is emptied rather than left naming them.
    ClearPage(store);
    const std::uint64_t position = store.SampleFile.GetPosition();
    bool whole = true;
    if (position < store.FileLength && store.PageCounter < MaxPages) {
        store.SpacingApplied = 0;
        store.PageOffsetTable[static_cast<std::size_t>(store.PageCounter)] = position;
        ++store.PageCounter;
        whole = PageRecordReader(store, points).Read();
    }
    const std::uint64_t end = store.SampleFile.GetPosition();
    if (end >= store.FileLength || !whole) {
        // After a record that stopped short (a read error, or a file that shrank since it was
        // opened) nothing further can be located.
        store.EndOfFile = 1;
    } else if (store.PageCounter == MaxPages) {
        store.EndOfFile = 1;
        if (store.Damage.Fault == ReadFault::None)
            store.Damage = PageDamage{ReadFault::TooManyPages, end, {}};
    }
}

bool SeekPreviousPage(PageStore& store) {
    if (store.FileOpen == 0)
        return false;
    const std::int32_t endOfFile = store.EndOfFile;
    store.EndOfFile = 0;
    if (store.PageCounter == 0)
        return false;
    const std::int32_t counter = store.PageCounter >= 2 ? store.PageCounter - 2 : 0;
    if (!store.SampleFile.Seek(store.PageOffsetTable[static_cast<std::size_t>(counter)])) {
        store.EndOfFile = endOfFile;
        return false;
    }
    store.PageCounter = counter;
    return true;
}

} // namespace qins
