// Arbitrary bytes opened as a title database and worked on: whatever a file holds, every
// operation must come back with a result or an error code, inside its buffers, in bounded time.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "units/title_db.h"
#include "units/title_db_check.h"

namespace {

char g_scratch[64];

void RemoveScratch() { unlink(g_scratch); }

// One scratch file per fuzzing process, removed when it ends.
std::string ScratchPath() {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::snprintf(g_scratch, sizeof g_scratch, "%s/tessaline_fuzz_XXXXXX", dir);
    int fd = mkstemp(g_scratch);
    if (fd >= 0) close(fd);
    std::atexit(RemoveScratch);
    return g_scratch;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The identity stored in record n of the input, so that lookups follow the file's own chains.
void IdentityAt(const uint8_t* data, size_t size, size_t at, uint8_t info[6], uint16_t times[10]) {
    std::memset(info, 0, 6);
    std::memset(times, 0, 20);
    if (at + kDbProbeBytes > size) return;
    std::memcpy(info, data + at + 12, 6);
    for (int i = 0; i < 10; ++i) times[i] = DbGetU16(data + at + kDbKeyBytes + 8 + 2 * i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = ScratchPath();
    if (!WriteFile(path, data, size)) return 0;

    if (auto file = OpenPosixBlockFile(path, BlockFileMode::ReadOnly, nullptr)) {
        std::vector<std::string> problems;
        TitleDbCheckFile(*file, problems);
    }

    int h = -1;
    if (TitleDbOpen(path, h) != 0) return 0;
    TitleDbHeaderImage header;
    std::memcpy(header.b, data, kDbHeaderBytes);
    int64_t recordSize = DbRecordSize(header.Sets());
    int records = header.Records();
    // Records past the end of the input all fail the same way; a few of them are enough.
    int64_t inFile = (static_cast<int64_t>(size) - kDbHeaderBytes) / recordSize;
    int upto = static_cast<int>(std::min<int64_t>(records, inFile + 2));

    CDiscRecord rec;
    rec.InitSets(kRecordMaxSets);
    uint8_t info[6];
    uint16_t times[10];
    for (int n = -1; n <= upto; ++n) {
        IdentityAt(data, size, static_cast<size_t>(DbRecordOffset(n < 0 ? 0 : n, header.Sets())), info, times);
        TitleDbFind(h, info, times);
        TitleDbFindOnDisk(h, info, times);
        TitleDbReadRecord(h, n, rec);
        TitleDbSlotOfRecord(h, n);
    }
    TitleDbListing listing;
    for (int slot = 0; slot <= kDbMapSlots + 1; ++slot) {
        TitleDbReadSlot(h, slot, rec);
        TitleDbReadListing(h, slot, listing);
        TitleDbRecordOfSlot(h, slot);
    }

    // One change, picked by the input's last byte, then the lookups again.
    uint8_t pick = size ? data[size - 1] : 0;
    int n = upto > 0 ? pick % upto : 0;
    int slot = 1 + pick % 8;
    uint8_t newInfo[6] = {0, 1, pick, static_cast<uint8_t>(pick >> 1), 7, 9};
    CDiscRecord fresh;
    fresh.InitSets(kRecordMaxSets);
    fresh.SetText(0, 0, 1, "fuzz");
    switch (pick % 7) {
    case 0: TitleDbAddRecord(h, newInfo, fresh, slot); break;
    case 1: TitleDbWriteRecord(h, n, fresh); break;
    case 2: TitleDbSetKey(h, n, newInfo); break;
    case 3: TitleDbDeleteRecord(h, n); break;
    case 4: TitleDbAssignSlot(h, n, slot); break;
    case 5: TitleDbUnassignSlot(h, slot); break;
    default:
        if (TitleDbReadRecord(h, n, rec) == 0) TitleDbWriteRecord(h, n, rec);
        break;
    }
    for (int k = 0; k <= upto; ++k) {
        IdentityAt(data, size, static_cast<size_t>(DbRecordOffset(k, header.Sets())), info, times);
        TitleDbFind(h, info, times);
    }
    TitleDbFind(h, newInfo, times);
    TitleDbClose(h);
    return 0;
}
