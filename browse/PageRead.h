#pragma once

#include "platform/ViewHost.h"
#include "sample/PageStore.h"

#include <string>

namespace qins {

// Every page read: releases the page's lists, reads the record at the file position and
// spreads the lines.
void ReadPage(PageStore& store);

// What the status bar says of the page held: what is wrong with it, and whether its spreading
// added a stroke's many repeated listings in one step. Empty for a whole, plain page.
std::string DescribePageStatus(const PageStore& store);

// A page read in the window: ReadPage, then the status bar says DescribePageStatus.
void ReadPageAtPosition(PageStore& store, ViewHost& host);

} // namespace qins
