#pragma once

#include "platform/MemoryFileSource.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qins::testkit {

// Bytes in memory behind a FileSource whose calls a test overrides one at a time, to make a
// file that misbehaves in one way only.
class ForwardingSource : public FileSource {
public:
    explicit ForwardingSource(std::vector<unsigned char> bytes) : Inner(std::move(bytes)) {}

    std::uint64_t Length() const override { return Inner.Length(); }
    std::int64_t Read(void* destination, std::size_t count, std::string& error) override {
        return Inner.Read(destination, count, error);
    }
    bool Seek(std::uint64_t offset, std::string& error) override {
        return Inner.Seek(offset, error);
    }

private:
    MemoryFileSource Inner;
};

} // namespace qins::testkit
