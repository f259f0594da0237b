#pragma once

#include <cstddef>
#include <nettle/sha2.h>
#include <string>

namespace qins::dataset {

// The SHA-256 of bytes given piece by piece, in lower-case hex.
class Sha256Digest {
public:
    Sha256Digest();
    void Update(const unsigned char* bytes, std::size_t count);
    // The digest of everything given; the object starts again empty.
    std::string Hex();

private:
    sha256_ctx Context;
};

// The SHA-256 of the file's bytes in lower-case hex, read in large blocks; false, with why in
// error, when the file cannot be read.
bool Sha256OfFile(const std::string& path, std::string& digest, std::string& error);

// The same of the file open on descriptor, read from its first byte to its end by position,
// so the descriptor's offset is neither used nor moved.
bool Sha256OfDescriptor(int descriptor, std::string& digest, std::string& error);

} // namespace qins::dataset
