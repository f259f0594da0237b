#pragma once

#include "display/CharacterIndex.h"
#include "display/StrokeListings.h"

#include <QString>

namespace qins {
struct PageStore;
}

// The status-bar text of a character: its line and place (counted from 0, as the file's
// stroke indices are), its code in hex and as drawn, its strokes, and its box in page units.
// "Line 2, character 5: B0A1 啊, 2 strokes: 14 15, box 30.5 x 41.0"
QString CharacterStatus(const qins::PageStore& store, qins::CharRef character);

// The damage banner's text: what the reader found wrong with the page, at which byte, and what
// it kept. Empty for a whole page.
// "At byte 1234: the page record is cut short by the end of the file (kept 57 strokes, 3 text
// lines)"
QString DamageBannerText(const qins::PageStore& store);

// The status-bar text of a stroke: its index, its points, and the lines and characters that
// list it, or that no line lists it.
// "Stroke 57, 34 points: line 2; character 3 of line 2 B0A1 啊"
// "Stroke 58, 12 points: no line lists it"
QString StrokeStatus(const qins::PageStore& store, const qins::StrokeListings& listings,
                     std::int32_t stroke);
