// An in-memory file for the title database tests. Its bytes live in a FaultDisk that outlives
// the file, so a test can look at what "reached the disk". A write budget makes every write after
// the first n fail without touching the bytes: the process stopped right there.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/block_file.h"

struct FaultDisk {
    std::vector<uint8_t> bytes;
    long nReads = 0;         // reads made
    long nWrites = 0;        // writes attempted
    long nWriteBudget = -1;  // writes that may complete; -1 = all of them
    bool bFailSync = false;  // flushing to the disk fails
    std::vector<std::pair<uint64_t, size_t>> written;  // offset and length of each completed write
};

class FaultBlockFile final : public IBlockFile {
public:
    explicit FaultBlockFile(std::shared_ptr<FaultDisk> disk) : m_disk(std::move(disk)) {}

    long ReadAt(uint64_t offset, void* buf, size_t n) override {
        const auto& b = m_disk->bytes;
        ++m_disk->nReads;
        if (offset >= b.size()) return 0;
        size_t got = std::min(n, static_cast<size_t>(b.size() - offset));
        std::memcpy(buf, b.data() + offset, got);
        return static_cast<long>(got);
    }

    long WriteAt(uint64_t offset, const void* buf, size_t n) override {
        FaultDisk& d = *m_disk;
        ++d.nWrites;
        if (d.nWriteBudget >= 0 && d.nWrites > d.nWriteBudget) return -1;
        if (d.bytes.size() < offset + n) d.bytes.resize(offset + n, 0);
        std::memcpy(d.bytes.data() + offset, buf, n);
        d.written.emplace_back(offset, n);
        return static_cast<long>(n);
    }

    int64_t Size() override { return static_cast<int64_t>(m_disk->bytes.size()); }
    bool Sync() override { return !m_disk->bFailSync; }

private:
    std::shared_ptr<FaultDisk> m_disk;
};

inline std::shared_ptr<FaultDisk> MakeDisk(std::vector<uint8_t> bytes = {}) {
    auto d = std::make_shared<FaultDisk>();
    d->bytes = std::move(bytes);
    return d;
}
