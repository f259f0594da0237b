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
    // the one before, or a QINL page after a QINS page, leaves lists in the slots beyond.
    for (TextLine& line : store.TextLines) {
        line.StrokeIndices.reset();
        for (CharRecord& character : line.Chars)
            character.StrokeIndices.reset();
    }
}

} // namespace qins
