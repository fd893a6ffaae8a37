// Title database files: the titles of every disc a deck has met, found again by slot, by record
// number or by the disc's table of contents. Plain functions over one program-wide table of five
// handles; the file layout is in title_db_layout.h.
//
// Writes are ordered so that a process stopped between any two of them leaves a file that opens
// and finds every record whose operation had completed: new data goes to places nothing points at
// yet, then one header or key block write makes it reachable, and a record is unhooked before
// it is marked freed. Every failure leaves the header image as it is on disk.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/block_file.h"
#include "units/disc_record.h"
#include "units/title_db_layout.h"

constexpr int kTitleDbHandles = 5;

constexpr int kTitleDbErrOpen = -10001;        // the file cannot be opened for update
constexpr int kTitleDbErrHeaderRead = -10003;  // the header cannot be read
constexpr int kTitleDbErrCreate = -10006;      // the file cannot be created
constexpr int kTitleDbErrNoFile = -10007;      // the handle has no open file
constexpr int kTitleDbErrNoSlotRecord = -10008;  // the slot has no record
constexpr int kTitleDbErrNoHandle = -10012;    // all five handles are in use
constexpr int kTitleDbErrMark = -10013;        // the format mark is not 0x0200
constexpr int kTitleDbErrSlot = -10014;        // the slot is outside 1 to the slot count
constexpr int kTitleDbErrFull = -10015;        // the file already holds 32767 records
constexpr int kTitleDbErrRecord = -10016;      // no such record (or it is freed where one in use is needed)
constexpr int kTitleDbErrDamaged = -10017;     // a header field, key block or body breaks the layout
constexpr int kTitleDbErrRead = -10018;        // a read transferred less than the whole block
constexpr int kTitleDbErrWrite = -10019;       // a write transferred less than the whole block
constexpr int kTitleDbErrNoPool = -10020;      // the record has no pool for one of the file's sets

constexpr int kTitleDbKindCd = 1;
constexpr int kTitleDbKindMd = 2;

// What a slot's record shows in a changer's disc list without reading its body.
struct TitleDbListing {
    int nRecord = -1;
    int nSlot = 0;
    uint8_t discInfo[6] = {};
    uint8_t text[128] = {};  // the key block's reserved text field
};

int TitleDbCreate(const std::string& path, int kind, int sets, int slots);
int TitleDbOpen(const std::string& path, int& handle);
int TitleDbClose(int handle);

// Returns the new record's number.
int TitleDbAddRecord(int handle, DiscInfoBytes discInfo, const CDiscRecord& record, int slot);
// The record of the disc, or -1 when it is not in the file.
int TitleDbFind(int handle, DiscInfoBytes discInfo, DiscTimeWords times);
// On failure the record is left as it was.
int TitleDbReadRecord(int handle, int number, CDiscRecord& record);
int TitleDbReadSlot(int handle, int slot, CDiscRecord& record);
int TitleDbWriteRecord(int handle, int number, const CDiscRecord& record);
int TitleDbReadListing(int handle, int slot, TitleDbListing& listing);
int TitleDbSetKey(int handle, int number, DiscInfoBytes discInfo);
int TitleDbDeleteRecord(int handle, int number);
int TitleDbAssignSlot(int handle, int number, int slot);
int TitleDbUnassignSlot(int handle, int slot);
// -1 when none, unreadable, or the slot map gives that slot to another record.
int TitleDbSlotOfRecord(int handle, int number);
int TitleDbRecordOfSlot(int handle, int slot);

// The same operations on a file supplied by the caller (tests hand in files that fail).
int TitleDbCreateFile(IBlockFile& file, int kind, int sets, int slots);
int TitleDbOpenFile(std::unique_ptr<IBlockFile> file, int& handle);

// TitleDbFind answers from an index of the hash chains, built from the file at the first lookup
// and kept current by every write through the handle. This walks the chain on disk instead,
// record by record, and always gives the same answer.
int TitleDbFindOnDisk(int handle, DiscInfoBytes discInfo, DiscTimeWords times);
