// How a deck opens its title database: the file is opened when it is there and started when it
// is not. A file that is there but cannot be read as a title database is never written over; it
// is kept aside under a new name first, so that what it still holds can be looked at and saved.
#pragma once

#include <ctime>
#include <string>

// A database file that was moved aside instead of being opened.
struct TitleDbSetAside {
    std::string strKeptAs;  // the new path of the unreadable file
    std::string strReason;  // what is wrong with it, in plain words
};

// "md1.db" -> "md1.damaged-2026-12-13-053200.db" (local time), beside the file.
std::string TitleDbSetAsideName(const std::string& path, std::time_t when);

// Opens `path` into `handle`; creates a new, empty database (kind, sets, slots) when there is no
// file. A file that exists but is not a readable title database (another kind of file, a damaged
// header, or one cut short) is renamed with TitleDbSetAsideName and described in `aside`, and a
// new database is started in its place. A file that exists but cannot be opened (permissions) is
// left alone and the open's error returned. 0 or a title database error code.
int TitleDbOpenOrStart(const std::string& path, int kind, int sets, int slots, int& handle,
                       TitleDbSetAside& aside, std::time_t now);
