#include "output/StopSignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace qins {
namespace {

constexpr std::array<int, 3> StopSignals{SIGINT, SIGTERM, SIGHUP};

// Set by the handler, read by every worker thread: a lock-free atomic serves both.
std::atomic<int> Caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

void NoteSignal(int signal) {
    int none = 0;
    Caught.compare_exchange_strong(none, signal);
}

std::array<struct sigaction, StopSignals.size()> Previous{};

} // namespace

StopOnSignals::StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    // Restarted calls: the workers look at the note between pages, never in a system call.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < StopSignals.size(); ++i) {
        // A signal ignored when the process started stays ignored: nohup's SIGHUP, or SIGINT
        // for a job a shell started in the background.
        sigaction(StopSignals[i], nullptr, &Previous[i]);
        if (Previous[i].sa_handler != SIG_IGN)
            sigaction(StopSignals[i], &action, nullptr);
    }
}

StopOnSignals::~StopOnSignals() {
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        sigaction(StopSignals[i], &Previous[i], nullptr);
}

int CaughtSignal() {
    return Caught;
}

void ThrowIfStopped() {
    if (Caught != 0)
        throw StoppedBySignal();
}

int StoppedExitStatus() {
    return 128 + Caught;
}

std::string StoppedLine(std::size_t outputsWritten) {
    const char* name = Caught == SIGINT ? "SIGINT" : Caught == SIGTERM ? "SIGTERM" : "SIGHUP";
    return std::string("stopped by ") + name + ": " + std::to_string(outputsWritten) +
           (outputsWritten == 1 ? " output written" : " outputs written");
}

} // namespace qins
