/*
 * Computes SHA-256 digests with Nettle, from pieces of memory or from a whole file. The path
 * version only opens and closes the file around the descriptor version, which feeds its blocks to
 * a Sha256Digest.
 */
#include "dataset/review/FileDigest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace qins::dataset {

Sha256Digest::Sha256Digest() {
    sha256_init(&Context);
}

void Sha256Digest::Update(const unsigned char* bytes, std::size_t count) {
    sha256_update(&Context, count, bytes);
}

std::string Sha256Digest::Hex() {
    unsigned char bytes[SHA256_DIGEST_SIZE];
    // Nettle resets the context as it writes the digest, so the object can take new bytes at once.
    sha256_digest(&Context, SHA256_DIGEST_SIZE, bytes);
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        // High half first: the byte 0x3f gives "3" and then "f".
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

bool Sha256OfFile(const std::string& path, std::string& digest, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    const bool read = Sha256OfDescriptor(descriptor, digest, error);
    ::close(descriptor);
    return read;
}

bool Sha256OfDescriptor(int descriptor, std::string& digest, std::string& error) {
    // One block for each thread, kept: a fresh one for every file of a dataset would cost a
    // page fault for each of its pages.
    constexpr std::size_t BlockSize = 256 << 10;
    thread_local const std::unique_ptr<unsigned char[]> block(new unsigned char[BlockSize]);
    Sha256Digest sha;
    for (off_t at = 0;;) {
        const ssize_t count = ::pread(descriptor, block.get(), BlockSize, at);
        // An interrupted read is tried again at the same position, as nothing was added to the
        // digest.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = std::strerror(errno);
            return false;
        }
        if (count == 0)
            break;
        sha.Update(block.get(), static_cast<std::size_t>(count));
        // Advances by what was really read, so a read shorter than the block leaves no gap.
        at += count;
    }
    digest = sha.Hex();
    return true;
}

} // namespace qins::dataset
