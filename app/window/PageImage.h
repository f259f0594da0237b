#pragma once

#include "sample/PageStore.h"

#include <QImage>
#include <optional>

// Runs the drawing pass where nothing shows, so that the store holds what the pass leaves (its
// origin and the label cells), for the drawing's bounds.
void RunDrawingPass(qins::PageStore& store);

// The page held as an image, drawn as on screen at the current scale and cut to the drawing;
// nothing while nothing is drawn, or when the drawing is too large for an image.
std::optional<QImage> PageImage(qins::PageStore& store);
