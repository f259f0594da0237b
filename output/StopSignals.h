#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace qins {

// While one lives, SIGINT, SIGTERM and SIGHUP no longer end the process at once: the signal is
// noted, the command that writes stops at its next page (ThrowIfStopped), its unfinished
// outputs are removed as they unwind, and it ends with StoppedExitStatus. The outputs finished
// before stay. A signal that the process was started ignoring stays ignored.
class StopOnSignals {
public:
    StopOnSignals();
    ~StopOnSignals();
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;
};

// The signal caught, or 0.
int CaughtSignal();

// Thrown once a signal is caught, so that the workers stop and the run unwinds.
class StoppedBySignal : public std::exception {
public:
    const char* what() const noexcept override { return "stopped by a signal"; }
};

void ThrowIfStopped();

// 128 and the signal: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP.
int StoppedExitStatus();

// "stopped by SIGINT: 3 outputs written", for the line a stopped command ends with.
std::string StoppedLine(std::size_t outputsWritten);

} // namespace qins
