#pragma once

namespace qins::dataset {

// Each new thread may take a heap of its own, which keeps what it freed at its high-water mark:
// a run's results are made on the workers and freed on the thread that delivers them, so with a
// heap for each worker the process holds every worker's peak at once. Two heaps shared by all
// threads give that memory back as it is freed, at the cost of workers waiting on each other
// when they allocate much as they go. Called once, by a run whose results are large and few
// allocations else; the process's whole allocator follows it.
void ShareHeapsAmongWorkers();

} // namespace qins::dataset
