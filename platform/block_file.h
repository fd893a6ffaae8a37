// A file read and written at explicit offsets: what the title database needs of the file system.
// The database calls only this interface, so tests can hand it a file that fails on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IBlockFile {
public:
    virtual ~IBlockFile() = default;
    // Reads up to n bytes at offset. Returns the number read (fewer at the end of the file, 0
    // past it) or -1 on an error.
    virtual long ReadAt(uint64_t offset, void* buf, size_t n) = 0;
    // Writes all n bytes at offset, extending the file when needed. Returns n, or -1 when the
    // write did not complete (some of the bytes may have reached the file).
    virtual long WriteAt(uint64_t offset, const void* buf, size_t n) = 0;
    // Length of the file in bytes, or -1 on an error.
    virtual int64_t Size() = 0;
    // Hands everything written so far to the storage device; false on an error.
    virtual bool Sync() = 0;
};

enum class BlockFileMode {
    ReadOnly,   // an existing file, never written
    Update,     // an existing file, read and written
    Create,     // created, or emptied when it exists, then read and written
};

// A file of the local file system. Null on failure, with errno's text in *reason when not null.
std::unique_ptr<IBlockFile> OpenPosixBlockFile(const std::string& path, BlockFileMode mode,
                                               std::string* reason);
