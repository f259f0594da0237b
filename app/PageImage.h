#pragma once

#include "sample/PageStore.h"

#include <QImage>
#include <optional>

// The page held as an image, drawn as on screen at the current scale and cut to the drawing;
// nothing while nothing is drawn, or when the drawing is too large for an image.
std::optional<QImage> PageImage(qins::PageStore& store);
