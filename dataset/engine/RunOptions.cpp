#include "dataset/engine/RunOptions.h"

#include "dataset/engine/OutOfMemory.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <new>
#include <sched.h>
#include <sys/mman.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace qins::dataset {

std::size_t JobCount(int requested) {
    if (requested > 0)
        return static_cast<std::size_t>(requested);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace detail {
namespace {
OutOfMemory StoresShort(std::size_t jobs) {
    return OutOfMemory("making the page stores of " + std::to_string(jobs) + " workers");
}

// Each room on a page of its own.
std::size_t RoomBytes() {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return (sizeof(PageStore) + page - 1) / page * page;
}
} // namespace

// Fresh anonymous pages, zero as a store's memory must be (see PageStore).
PageStoreRooms::PageStoreRooms(std::size_t jobs) : Count(jobs), Built(jobs, 0) {
    if (jobs > SIZE_MAX / RoomBytes())
        throw StoresShort(jobs);
    Memory = ::mmap(nullptr, jobs * RoomBytes(), PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Memory == MAP_FAILED)
        throw StoresShort(jobs);
}

PageStoreRooms::~PageStoreRooms() {
    for (std::size_t i = 0; i < Count; ++i)
        if (!Built[i])
            ::munmap(static_cast<char*>(Memory) + i * RoomBytes(), RoomBytes());
}

void PageStoreRooms::Leave::operator()(PageStore* store) const noexcept {
    store->~PageStore();
    ::munmap(store, RoomBytes());
}

PageStoreRooms::Store PageStoreRooms::Build(std::size_t worker, const RunOptions& options) {
    try {
        if (options.BuildingStore)
            options.BuildingStore(worker);
        // Global placement: the store's own operator new would map a room anew.
        Store store(::new (static_cast<char*>(Memory) + worker * RoomBytes()) PageStore);
        Built[worker] = 1;
        return store;
    } catch (const std::bad_alloc&) {
        throw StoresShort(Count);
    }
}

void StartWorkers(std::vector<std::thread>& threads, std::size_t jobs,
                  const std::function<void(std::size_t)>& runWorker, const RunOptions& options) {
    const ThreadStart start =
        options.StartThread ? options.StartThread
                            : [](std::function<void()> run) { return std::thread(std::move(run)); };
    // Room for every thread first: a started thread must never be dropped unjoined because the
    // list of threads could not grow.
    threads.reserve(jobs);
    const auto startedFewer = [&](const char* why) {
        if (threads.empty())
            throw OutOfMemory("starting " + std::to_string(jobs) + " workers: " + why);
        // The workers take files one at a time, so fewer read the same files to the same
        // results.
        std::cerr << options.Program << ": " << jobs << " workers asked for, " << threads.size()
                  << " started (the system would start no more: " << why << ")\n";
    };
    try {
        for (std::size_t i = 0; i < jobs; ++i)
            threads.push_back(start([runWorker, i] { runWorker(i); }));
    } catch (const std::system_error& error) {
        startedFewer(error.what());
    } catch (const std::bad_alloc& error) {
        startedFewer(error.what());
    }
}

} // namespace detail
} // namespace qins::dataset
