/*
 * Caps the malloc arenas of the whole process at two.
 */
#include "dataset/engine/WorkerHeaps.h"

#include <malloc.h>

namespace qins::dataset {

void ShareHeapsAmongWorkers() {
    mallopt(M_ARENA_MAX, 2);
}

} // namespace qins::dataset
