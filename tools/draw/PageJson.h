#pragma once

#include "sample/PageStore.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace qins {

// The text of pages as it is made, handed on in pieces, so that a page of any size is held a
// piece at a time. Hand is called between two values once Text holds PieceBytes or more; it
// takes the text and leaves Text empty to go on in (in the memory of a piece handed before,
// say). Text's memory grows as a string's does, to a piece and a step at most; beyond a step,
// to that at once.
struct PageText {
    // The most that is appended between two such calls, long index lists aside.
    static constexpr std::size_t StepBytes = std::size_t{64} << 10;

    std::string Text;
    std::size_t PieceBytes = std::numeric_limits<std::size_t>::max(); // no pieces
    std::function<void(std::string& text)> Hand = {};

    void HandIfFull() {
        if (Text.size() >= PieceBytes)
            Hand(Text);
    }
    // Makes room for a step of bytes at most.
    void MakeRoom(std::size_t bytes);
};

// Appends the page held, read for its stored points (PointReading::Stored), as one JSON Lines
// record, ended by a new line: the file's path and kind, the page's position from 1 and its stored
// number, every stroke's points as the file holds them, the lines' stroke indices and, in a QINS
// file, each character's code, text and stroke indices; with the damage when the page is damaged.
// docs/formats.md describes it.
void AppendPageJson(PageText& pieces, const std::string& path, const PageStore& store,
                    std::int32_t position);

} // namespace qins
