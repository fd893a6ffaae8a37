/*
 * Decides, for a deck's database path, whether to open the file, to set it aside and start a new
 * one, or to start one where none exists. A read-only look through Unreadable judges the file by
 * its header and size alone, and the file from that look is closed before the rename or open that
 * follows.
 */
#include "units/title_db_open.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/block_file.h"
#include "units/title_db.h"
#include "units/title_db_check.h"
#include "units/title_db_layout.h"

namespace {

// What keeps the deck from using the file, or "" when it reads as a title database.
std::string Unreadable(IBlockFile& file) {
    TitleDbHeaderImage h;
    if (!TitleDbReadHeaderRaw(file, h)) return "the file is shorter than a title database's header";
    if (h.Mark() != kDbMark) return "the file is not a title database";
    if (!DbHeaderUsable(h, nullptr)) return "the title database's header is damaged";
    // Every record the header counts must be there: a file cut short would lose them and get new
    // records written past a gap.
    const int64_t need = DbRecordOffset(h.Records(), h.Sets());
    const int64_t size = file.Size();
    // A negative size means the size could not be had, and the length check is skipped then.
    if (size >= 0 && size < need)
        return "the title database is cut short: it holds " + std::to_string(h.Records()) +
               " records, but the file ends inside record " +
               std::to_string((size - kDbHeaderBytes) / DbRecordSize(h.Sets()));
    return "";
}

bool Exists(const std::string& path) {
    struct stat st {};
    // Any lstat failure other than ENOENT counts as existing, so such a path is never created
    // over; lstat also counts a dangling link as existing.
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

std::string TitleDbSetAsideName(const std::string& path, std::time_t when) {
    std::tm tm {};
    localtime_r(&when, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &tm);
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // An extension needs a dot after the last slash that is not the name's first character:
    // "/x/.hidden" gets ".db" appended rather than split.
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExt ? path.substr(0, dot) : path;
    const std::string ext = hasExt ? path.substr(dot) : std::string(".db");
    return stem + ".damaged-" + stamp + ext;
}

int TitleDbOpenOrStart(const std::string& path, int kind, int sets, int slots, int& handle,
                       TitleDbSetAside& aside, std::time_t now) {
    aside = {};
    if (Exists(path)) {
        std::string reason;
        {
            std::unique_ptr<IBlockFile> file = OpenPosixBlockFile(path, BlockFileMode::ReadOnly, nullptr);
            if (!file) return kTitleDbErrOpen;
            reason = Unreadable(*file);
        }
        if (reason.empty()) return TitleDbOpen(path, handle);

        // Never over a file already kept aside in the same second.
        std::string kept = TitleDbSetAsideName(path, now);
        // Names taken in the same second get "-2" to "-99" before the extension, such as
        // "md1.damaged-…-2.db".
        for (int n = 2; Exists(kept) && n < 100; ++n) {
            const std::string base = TitleDbSetAsideName(path, now);
            const size_t dot = base.rfind('.');
            kept = base.substr(0, dot) + "-" + std::to_string(n) + base.substr(dot);
        }
        // When every candidate name is taken or the rename fails, the file stays where it is and
        // no new database is made.
        if (Exists(kept) || std::rename(path.c_str(), kept.c_str()) != 0) return kTitleDbErrCreate;
        aside.strKeptAs = kept;
        aside.strReason = reason;
    }
    int r = TitleDbCreate(path, kind, sets, slots);
    if (r != 0) return r;
    return TitleDbOpen(path, handle);
}
