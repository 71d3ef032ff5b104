#pragma once
// A file's data fork seen in place, read-only, for as long as the object
// lives: a reader that goes through a file once need not copy it first.
// The bytes are those of the file while it is mapped; a file cut short by
// another program meanwhile is not guarded against.

#include <cstddef>
#include <string_view>

#include "player/toolbox/file_spec.h"

namespace tbx {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile() { Unmap(); }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps the file, letting go of what was mapped before: noErr, or the
    // result FSpOpenDF would answer (permErr for a folder), memFullErr when
    // it cannot be mapped. A file that is empty or no regular file maps to
    // no bytes; past the File Manager's 32-bit sizes the rest is left out.
    OSErr Map(const FSSpec& spec);
    void Unmap();

    std::string_view Bytes() const { return {static_cast<const char*>(address_), size_}; }

private:
    void* address_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace tbx
