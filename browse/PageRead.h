#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

namespace qins {

// Every page read: releases the page's lists, reads the record at the file position and
// spreads the lines.
void ReadPage(PageStore& store);

// A page read in the window: ReadPage, then the status bar says what is wrong with the page
// (nothing when it is whole).
void ReadPageAtPosition(PageStore& store, ViewHost& host);

} // namespace qins
