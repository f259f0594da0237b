/*
 * Copies one sample to a sink and decides whether the copy may stand. One held descriptor serves
 * the checks before, the reading and the check after, and the digest of the bytes copied is
 * compared last, so a failure can come when bytes have already reached the sink.
 */
#include "dataset/review/CorrectedCopy.h"

#include "dataset/review/FileDigest.h"

namespace qins::dataset {

bool WriteCorrectedCopy(const CorrectedCopy& copy, const ByteSink& sink, std::string& failure) {
    failure.clear();
    HeldSample sample;
    std::string error;
    if (!sample.Open(copy.Source, error)) {
        failure = (sample.Missing() ? "is gone: " : "cannot be read: ") + error;
        return false;
    }
    if (!sample.Opened().SameFile(copy.Read)) {
        failure = "changed since it was read: its name now names another file";
        return false;
    }
    // The identity is known to match by now, so what differs here is the size or the modification
    // time.
    if (sample.Opened() != copy.Read) {
        failure = "changed since it was read: it was written to";
        return false;
    }
    CFile file;
    if (!file.Open(sample.Source())) {
        failure = "cannot be read: no descriptor left";
        return false;
    }
    Sha256Digest copied;
    const bool written = WriteSampleCopy(
        file, copy.Header, copy.Layout, copy.Pages, sink,
        [&](const unsigned char* bytes, std::size_t count) {
            copied.Update(bytes, count);
            return true;
        },
        failure);
    if (!written)
        return false;
    // Asked before the digest is compared, so that the failure says what kind of change it was
    // when the file's status shows one.
    if (const std::string change = sample.ChangeSinceOpened(); !change.empty()) {
        failure = "changed while it was copied: " + change;
        return false;
    }
    if (const std::string digest = copied.Hex(); digest != copy.Sha256) {
        failure = "changed while it was copied: its SHA-256 is " + digest + ", not " + copy.Sha256;
        return false;
    }
    return true;
}

} // namespace qins::dataset
