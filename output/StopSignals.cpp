#include "output/StopSignals.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

namespace qins {
namespace {

constexpr std::array<int, 3> StopSignals{SIGINT, SIGTERM, SIGHUP};

// Set by the handler, read by every worker thread: a lock-free atomic serves both.
std::atomic<int> Caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

const char* SignalName(int signal) {
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// The lines said by a signal that ends the process at once, made before, for the handler writes
// and allocates nothing else.
std::array<std::string, StopSignals.size()> AtOnceLines;
std::atomic<bool> AtOnce{false};
int AtOnceDepth = 0; // of the EndAtOnceOnSignals alive, the outermost making the lines
static_assert(std::atomic<bool>::is_always_lock_free);

[[noreturn]] void EndNow(int signal) {
    for (std::size_t i = 0; i < StopSignals.size(); ++i)
        if (StopSignals[i] == signal)
            (void)!::write(2, AtOnceLines[i].data(), AtOnceLines[i].size());
    ::_exit(128 + signal);
}

void NoteSignal(int signal) {
    int none = 0;
    Caught.compare_exchange_strong(none, signal);
    if (AtOnce)
        EndNow(Caught);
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

EndAtOnceOnSignals::EndAtOnceOnSignals(const std::string& before, const std::string& after) {
    if (AtOnceDepth++ > 0)
        return;
    for (std::size_t i = 0; i < StopSignals.size(); ++i) {
        std::string& line = AtOnceLines[i];
        line = before;
        line.append("stopped by ").append(SignalName(StopSignals[i])).append(after) += '\n';
    }
    AtOnce = true;
    // A signal caught before the wait began ends the process here, not after the wait.
    if (Caught != 0)
        EndNow(Caught);
}

EndAtOnceOnSignals::~EndAtOnceOnSignals() {
    if (--AtOnceDepth == 0)
        AtOnce = false;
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

std::string StoppedLine() {
    return std::string("stopped by ") + SignalName(Caught);
}

std::string StoppedLine(std::size_t outputsWritten) {
    return StoppedLine() + ": " + std::to_string(outputsWritten) +
           (outputsWritten == 1 ? " output written" : " outputs written");
}

} // namespace qins
