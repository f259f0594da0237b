#pragma once

#include <exception>
#include <new>
#include <string>

namespace qins::dataset {

// An allocation that failed, with what was being done then ("reading d/a.qins").
class OutOfMemory : public std::bad_alloc {
public:
    explicit OutOfMemory(std::string doing) : Doing(std::move(doing)) {}
    const char* what() const noexcept override { return Doing.c_str(); }

private:
    std::string Doing;
};

// The failure to hand on for an allocation that failed while doing that to the file at path.
// Making the text may fail too, as memory is short: the plain failure is handed on then.
inline std::exception_ptr OutOfMemoryWhile(const char* doing, const std::string& path) noexcept {
    try {
        return std::make_exception_ptr(OutOfMemory(doing + (" " + path)));
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace qins::dataset
