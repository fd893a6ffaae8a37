/*
 * Implements IBlockFile on a POSIX file descriptor. OpenPosixBlockFile opens the path with flags
 * chosen by the mode, refuses anything but a regular file, and hands the descriptor to
 * PosixBlockFile, which owns it and closes it. Reads and writes use pread and pwrite, so they
 * never move the descriptor's file offset.
 */
#include "platform/block_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PosixBlockFile final : public IBlockFile {
public:
    explicit PosixBlockFile(int fd) : m_hFile(fd) {}
    ~PosixBlockFile() override { ::close(m_hFile); }
    PosixBlockFile(const PosixBlockFile&) = delete;
    PosixBlockFile& operator=(const PosixBlockFile&) = delete;

    long ReadAt(uint64_t offset, void* buf, size_t n) override {
        size_t done = 0;
        // pread may return fewer bytes than asked. The loop continues from where it stopped,
        // retries on EINTR, and stops early only at the end of the file, returning the partial
        // count.
        while (done < n) {
            ssize_t r = ::pread(m_hFile, static_cast<char*>(buf) + done, n - done,
                                static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return -1;
            if (r == 0) break;  // end of file
            done += static_cast<size_t>(r);
        }
        return static_cast<long>(done);
    }

    long WriteAt(uint64_t offset, const void* buf, size_t n) override {
        size_t done = 0;
        while (done < n) {
            ssize_t r = ::pwrite(m_hFile, static_cast<const char*>(buf) + done, n - done,
                                 static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            // A zero-byte write counts as failure, so the loop cannot spin forever.
            if (r <= 0) return -1;
            done += static_cast<size_t>(r);
        }
        // Returning n rather than done means a caller only ever sees the full count or -1.
        return static_cast<long>(n);
    }

    int64_t Size() override {
        struct stat st {};
        if (::fstat(m_hFile, &st) != 0) return -1;
        return static_cast<int64_t>(st.st_size);
    }

    bool Sync() override { return ::fsync(m_hFile) == 0; }

private:
    int m_hFile;
};

}  // namespace

std::unique_ptr<IBlockFile> OpenPosixBlockFile(const std::string& path, BlockFileMode mode,
                                               std::string* reason) {
    // O_CLOEXEC keeps the descriptor from passing into programs that this process executes.
    int flags = O_CLOEXEC;
    switch (mode) {
    case BlockFileMode::ReadOnly: flags |= O_RDONLY; break;
    case BlockFileMode::Update: flags |= O_RDWR; break;
    case BlockFileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    }
    // The 0644 permissions take effect only when Create makes a new file.
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (reason) *reason = std::strerror(errno);
        return nullptr;
    }
    struct stat st {};
    // fstat runs on the open descriptor, so the type checked is that of the file actually opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // A directory or a device is no title database; refusing it here keeps reads sane.
        if (reason) *reason = "not a regular file";
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<PosixBlockFile>(fd);
}
