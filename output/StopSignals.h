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

// While one lives, within a StopOnSignals, a stop signal ends the process at once with 128 and
// the signal, saying before + "stopped by SIGINT" + after on standard error: for a command that
// writes no outputs, and for a wait on input (a list of paths on a FIFO or a terminal that sends
// nothing) before anything was written, which the signal would not end otherwise, as the
// library restarts the read. One made while another lives says the other's line.
class EndAtOnceOnSignals {
public:
    EndAtOnceOnSignals(const std::string& before, const std::string& after);
    ~EndAtOnceOnSignals();
    EndAtOnceOnSignals(const EndAtOnceOnSignals&) = delete;
    EndAtOnceOnSignals& operator=(const EndAtOnceOnSignals&) = delete;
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
// "stopped by SIGINT", for a command that writes no outputs.
std::string StoppedLine();

} // namespace qins
