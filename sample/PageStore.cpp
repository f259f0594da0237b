#include "sample/PageStore.h"

#include <new>
#include <sys/mman.h>

namespace qins {

// Declared, not defaulted: a defaulted constructor would have new PageStore() zero the whole
// store by hand, writing every page of it.
PageStore::PageStore() {}

// Mapped, not taken from the heap: fresh anonymous pages are zero and cost nothing until
// touched, every time, where the heap would hand back (and clear) memory of an earlier store.
void* PageStore::operator new(std::size_t size) {
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

void PageStore::operator delete(void* memory, std::size_t size) noexcept {
    ::munmap(memory, size);
}

PageStore::~PageStore() {
    ReleasePageLists(*this);
    if (FileOpen == 1) {
        SampleFile.Close();
        FileOpen = 0;
    }
}

void ReleasePageLists(PageStore& store) {
    // Lists left beyond the page's counts (a page of fewer lines or characters than the one
    // before, a QINL page after a QINS page, a record cut short) lie in the same run, so they
    // are freed as well.
    for (TextLine& line : store.TextLines) {
        if (!line.StrokeIndices)
            return;
        line.StrokeIndices.reset();
        for (CharRecord& character : line.Chars) {
            if (!character.StrokeIndices)
                break;
            character.StrokeIndices.reset();
        }
    }
}

} // namespace qins
