/*
 * Reads a file block by block through nettle's SHA-256 and writes the digest as 64 hex digits. The
 * digest is touched only after the whole file has been read, so a failure leaves the caller's
 * string as it was.
 */
#include "dataset/FileDigest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <nettle/sha2.h>
#include <unistd.h>

namespace qins::dataset {

bool Sha256OfFile(const std::string& path, std::string& digest, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return false;
    }
    sha256_ctx context;
    sha256_init(&context);
    // One block for each thread, kept: a fresh one for every file of a dataset would cost a
    // page fault for each of its pages.
    constexpr std::size_t BlockSize = 256 << 10;
    thread_local const std::unique_ptr<unsigned char[]> block(new unsigned char[BlockSize]);
    for (;;) {
        const ssize_t count = ::read(descriptor, block.get(), BlockSize);
        // A signal interrupted the read before it gave any bytes: nothing is lost by asking again.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // The reason is taken before the close, which may itself change errno.
            error = std::strerror(errno);
            ::close(descriptor);
            return false;
        }
        if (count == 0)
            break;
        sha256_update(&context, static_cast<std::size_t>(count), block.get());
    }
    ::close(descriptor);
    unsigned char bytes[SHA256_DIGEST_SIZE];
    sha256_digest(&context, SHA256_DIGEST_SIZE, bytes);
    static constexpr char Hex[] = "0123456789abcdef";
    digest.clear();
    for (const unsigned char byte : bytes) {
        // The high half of the byte comes first: 0xA7 becomes "a7".
        digest += Hex[byte >> 4];
        digest += Hex[byte & 15];
    }
    return true;
}

} // namespace qins::dataset
