#include "sample/PageStore.h"

namespace qins {

PageStore::~PageStore() {
    ReleasePageLists(*this);
    if (FileOpen == 1) {
        SampleFile.Close();
        FileOpen = 0;
    }
}

void ReleasePageLists(PageStore& store) {
    // Every slot, not only those the counts cover: a page with fewer lines or characters than
    // the one before, or a QINL page after a QINS page, leaves lists in the slots beyond. The
    // reader gives a line its list before any of its characters get theirs, so the character
    // slots of a line without a list hold none, and a page of few lines is released at once.
    for (TextLine& line : store.TextLines) {
        if (!line.StrokeIndices)
            continue;
        line.StrokeIndices.reset();
        for (CharRecord& character : line.Chars)
            character.StrokeIndices.reset();
    }
}

} // namespace qins
