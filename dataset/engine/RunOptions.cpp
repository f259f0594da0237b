#include "dataset/engine/RunOptions.h"

#include "dataset/engine/OutOfMemory.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <sched.h>
#include <system_error>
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
} // namespace

PageStoreRooms::PageStoreRooms(std::size_t jobs) {
    try {
        Rooms.reserve(jobs);
        // The store's own allocation, so that its memory comes zeroed from the system.
        for (std::size_t i = 0; i < jobs; ++i)
            Rooms.push_back(PageStore::operator new(sizeof(PageStore)));
    } catch (const std::bad_alloc&) {
        for (void* room : Rooms)
            PageStore::operator delete(room, sizeof(PageStore));
        throw StoresShort(jobs);
    }
}

PageStoreRooms::~PageStoreRooms() {
    for (void* room : Rooms)
        if (room)
            PageStore::operator delete(room, sizeof(PageStore));
}

std::unique_ptr<PageStore> PageStoreRooms::Build(std::size_t worker, const RunOptions& options) {
    try {
        if (options.BuildingStore)
            options.BuildingStore(worker);
        // Global placement: the store's own operator new maps a room anew.
        std::unique_ptr<PageStore> store(::new (Rooms[worker]) PageStore);
        Rooms[worker] = nullptr;
        return store;
    } catch (const std::bad_alloc&) {
        throw StoresShort(Rooms.size());
    }
}

void StartWorkers(std::vector<std::thread>& threads, std::size_t jobs,
                  const std::function<void(std::size_t)>& runWorker, const RunOptions& options) {
    const ThreadStart start =
        options.StartThread ? options.StartThread
                            : [](std::function<void()> run) { return std::thread(std::move(run)); };
    try {
        for (std::size_t i = 0; i < jobs; ++i)
            threads.push_back(start([runWorker, i] { runWorker(i); }));
    } catch (const std::system_error& error) {
        if (threads.empty())
            throw OutOfMemory("starting " + std::to_string(jobs) + " workers: " + error.what());
        // The workers take files one at a time, so fewer read the same files to the same
        // results.
        std::cerr << options.Program << ": " << jobs << " workers asked for, " << threads.size()
                  << " started (the system would start no more: " << error.what() << ")\n";
    }
}

} // namespace detail
} // namespace qins::dataset
