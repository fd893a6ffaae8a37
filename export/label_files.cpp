/*
 * Builds the exact text of the three export files from a LabelSource. TitleFileBlocks picks which
 * text blocks appear, and in what order, for a layout and track count. TitleBlockOffsetY places
 * track blocks below their type's base position. TitleFileText then writes one "Text" section per
 * block, styled from that layout's table. WorkFileText and CsvFileText write key=value lines and
 * CSV rows. In the record, item 0 is the disc title and track t's title is item t+1.
 */
#include "export/label_files.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "units/disc_record.h"
#include "text/title_text.h"

namespace {

// A block type's toffsetX, its base toffsetY, its tsize and its tstyle.
struct BlockStyle {
    float x;
    float y;
    int size;
    const char* style;
};

// Place, size and style of each text type, per layout.
constexpr BlockStyle kLayout1[16] = {
    {16.5f, 5.0f, 4, "Bold"},    {16.5f, 6.0f, 4, "Italic"},  {16.5f, 8.0f, 4, "Italic"},
    {58.5f, 5.0f, 4, "Bold"},    {58.5f, 6.0f, 4, "Italic"},  {58.5f, 8.0f, 4, "Italic"},
    {58.5f, 8.0f, 4, "Italic"},  {19.6f, 64.0f, 5, "Bold"},   {19.6f, 62.0f, 5, "Bold"},
    {19.6f, 66.0f, 5, "Italic"}, {19.6f, 65.0f, 4, "Italic"}, {54.6f, 65.0f, 4, "Italic"},
    {110.0f, 1.0f, 4, "Italic"}, {160.0f, 1.0f, 4, "Italic"}, {26.0f, 117.3f, 5, "Bold"},
    {26.0f, 125.6f, 5, "Bold"},
};
// Indexed by LabelBlock::nType, like kLayout1.
constexpr BlockStyle kLayout0[16] = {
    {20.1f, 5.7f, 5, "Bold"},    {13.5f, 14.6f, 6, "Bold"},   {12.1f, 33.3f, 4, "Bold"},
    {13.1f, 54.7f, 4, "Bold"},   {13.1f, 55.3f, 3, "Italic"}, {56.1f, 25.6f, 4, "Bold"},
    {56.1f, 27.8f, 4, "Italic"}, {56.1f, 27.8f, 4, "Italic"}, {15.1f, 83.2f, 5, "Bold"},
    {15.1f, 82.2f, 5, "Bold"},   {15.1f, 85.1f, 5, "Italic"}, {15.1f, 85.1f, 4, "Italic"},
    {50.1f, 85.1f, 4, "Italic"}, {100.1f, 1.0f, 4, "Italic"}, {160.1f, 1.0f, 4, "Italic"},
    {16.5f, 5.0f, 4, "Bold"},
};

// The mask keeps the index inside the 16 entries, so type 17 reads entry 1. Any layout other than
// 0 uses kLayout1.
const BlockStyle& StyleOf(int layout, int type) { return (layout == 0 ? kLayout0 : kLayout1)[type & 15]; }

void Append(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* fmt, ...) {
    char buf[64];
    va_list ap;
    va_start(ap, fmt);
    // vsnprintf returns the full would-be length, so a 70-character result reports 70 although
    // only 63 bytes plus the terminator fit in buf.
    const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // The min appends no more than the 63 bytes actually written. A negative return (an encoding
    // error) appends nothing.
    if (n > 0) out.append(buf, static_cast<size_t>(std::min<int>(n, sizeof buf - 1)));
}

std::string Title(const LabelSource& src, int item) {
    std::string text;
    src.record.GetText(src.nKind, item, text);
    return std::string(TitleBytes(text));
}

// Minutes and seconds of a time word, each byte as it is.
int Minutes(uint16_t w) { return w >> 8; }
// For example, 0x0A1E gives 10 minutes and 30 seconds.
int Seconds(uint16_t w) { return w & 0xFF; }

// Cuts a title longer than 255 bytes to 252 bytes and "...", never inside a double-byte
// character (the label printer would show a broken character and lose a dot).
std::string CutTitle(const std::string& title) {
    // A title of exactly 255 bytes passes through unchanged.
    if (title.size() <= 255) return title;
    size_t keep = 0;
    while (keep < 252) {
        const size_t len = IsLeadByte(static_cast<unsigned char>(title[keep])) ? 2 : 1;
        // Example: if bytes 0 to 250 are single bytes and byte 251 is a lead byte, then 251 + 2 >
        // 252, so keep is 251 and the result is 254 bytes.
        if (keep + len > 252) break;
        keep += len;
    }
    return title.substr(0, keep) + "...";
}

std::string DoubledQuotes(const std::string& title) {
    std::string out;
    for (char c : title) {
        out += c;
        // CSV escaping: a"b becomes a""b.
        if (c == '"') out += '"';
    }
    return out;
}

}  // namespace

// Disc blocks carry track 0. The tracks lambda stops at the smaller of n and `to`, so a range that
// starts past n adds nothing. Each track can appear in several block types. Example for layout 1
// with n = 12: disc 0, tracks 1-12 as type 2, disc 3, tracks 1-12 as type 5, disc 8, tracks 1-12
// as type 10, then disc 14 and disc 15.
std::vector<LabelBlock> TitleFileBlocks(int layout, int n) {
    std::vector<LabelBlock> b;
    auto disc = [&b](int type) { b.push_back({type, 0}); };
    auto tracks = [&b, n](int from, int to, int type) {
        for (int t = from; t <= std::min(n, to); ++t) b.push_back({type, t});
    };
    if (layout == 0) {
        for (int type = 0; type < 4; ++type) disc(type);
        tracks(1, 10, 4);
        disc(5);
        // Above 10 tracks, other block types take over, so the per-type place and size switch with
        // the track count.
        tracks(1, 20, n <= 10 ? 6 : 7);
        disc(n <= 10 ? 8 : 9);
        tracks(1, 20, n <= 10 ? 10 : 11);
        tracks(21, 40, 12);
        tracks(41, 147, 13);
        tracks(148, 255, 14);
        return b;
    }
    disc(0);
    tracks(1, 20, n <= 10 ? 1 : 2);
    // From 21 tracks on, disc block 3 is left out and the type 6 list starts at track 21.
    if (n <= 20) disc(3);
    if (n <= 10) tracks(1, n, 4);
    else if (n <= 20) tracks(1, n, 5);
    else tracks(21, 40, 6);
    disc(n <= 10 ? 7 : 8);
    tracks(1, 20, n <= 10 ? 9 : 10);
    tracks(21, 40, 11);
    tracks(41, 147, 12);
    tracks(148, 255, 13);
    disc(14);
    disc(15);
    return b;
}

float TitleBlockOffsetY(int layout, const LabelBlock& block) {
    const float base = StyleOf(layout, block.nType).y;
    // Disc blocks sit at their type's base with no offset.
    if (block.nTrack == 0) return base;
    const float n = static_cast<float>(block.nTrack);
    float offset = 0;
    if (layout == 0) {
        switch (block.nType) {
        case 4: offset = 1.5f * n; break;
        case 6:
        case 10: offset = 4.0f * n; break;
        // These types count from a restarting point. Layout 0, type 13, track 45: 1.0 + 2 × (45 −
        // 40) = 11.0.
        case 13: offset = 2.0f * (n - 40.0f); break;
        case 14: offset = 2.0f * (n - 147.0f); break;
        // Covers the other track types, 7, 11 and 12. Type 12, track 25: 85.1 + 2 × (25 − 20) =
        // 95.1.
        default: offset = block.nTrack <= 20 ? 2.0f * n : 2.0f * (n - 20.0f); break;
        }
    } else {
        switch (block.nType) {
        case 1:
        case 4:
        case 9: offset = 4.0f * n; break;
        case 2:
        case 5:
        case 10: offset = 2.0f * n; break;
        case 6:
        case 11: offset = 2.0f * (n - 20.0f); break;
        case 12: offset = 2.0f * (n - 40.0f); break;
        case 13: offset = 2.0f * (n - 147.0f); break;
        default: break;
        }
    }
    return base + offset;
}

std::string TitleFileText(const LabelSource& src, int layout) {
    std::string out = "#Lumaframe Label Maker Title File version 2.5\n";
    const std::string disc = Title(src, 0);
    for (const LabelBlock& block : TitleFileBlocks(layout, src.nTracks)) {
        const BlockStyle& st = StyleOf(layout, block.nType);
        out += "\nText\n";
        // The float is widened to double for the varargs call; %3.1f prints 16.5 as "16.5".
        Append(out, "toffsetX = %3.1f\n", static_cast<double>(st.x));
        Append(out, "toffsetY = %3.1f\n", static_cast<double>(TitleBlockOffsetY(layout, block)));
        out += "tfont = \"Arial\"\n";
        out += std::string("tstyle = \"") + st.style + "\"\n";
        out += "trotate = 0\n";
        // The integer size goes through double and prints with no decimals, as in "tsize =  4".
        Append(out, "tsize = %2.0f\n", static_cast<double>(st.size));
        out += "tcolor = 0\ntbcolor = ffffffff\ntdirection = \"horizontal\"\n";
        if (block.nTrack == 0) {
            out += "tdata =\"" + disc + "\"\n";
        } else {
            // The track number is right-aligned in three places: track 7 gives "  7. ".
            Append(out, "tdata =\"%3d. ", block.nTrack);
            out += Title(src, block.nTrack + 1) + "\"\n";
        }
    }
    return out;
}

std::string WorkFileText(const LabelSource& src) {
    std::string out = "[VELTRANE]\n";
    out += "DiscName=" + Title(src, 0) + "\n";
    const uint16_t total = src.record.GetDiscTime();
    Append(out, "DiscTime=%d'%02d\"\n", Minutes(total), Seconds(total));
    // A negative count writes no songs, and above 99 only the first 99 are written, keeping the
    // keys SongName001 to SongName099.
    const int songs = std::clamp(src.nTracks, 0, 99);
    Append(out, "SongNum=%d\n", songs);
    for (int t = 1; t <= songs; ++t) {
        Append(out, "SongName%03d=", t);
        out += CutTitle(Title(src, t + 1)) + "\n";
        const uint16_t w = src.record.GetTime(t);
        Append(out, "SongTime%03d=%d'%02d\"\n", t, Minutes(w), Seconds(w));
    }
    return out;
}

std::string CsvFileText(const LabelSource& src) {
    // The first row's leading empty field lines the disc title up with the track titles' column.
    std::string out = ",\"" + DoubledQuotes(Title(src, 0)) + "\",";
    uint16_t total = src.record.GetDiscTime();
    // An unknown total time is written as 000'00.
    if (total == kNoTime) total = 0;
    // The total's minutes are the high byte taken as signed.
    Append(out, "%03d'%02d\",\n", static_cast<int>(static_cast<int8_t>(total >> 8)), Seconds(total));
    // Up to 255 tracks, against the work file's 99.
    for (int t = 1; t <= std::clamp(src.nTracks, 0, 255); ++t) {
        Append(out, "%3d,\"", t);
        out += DoubledQuotes(Title(src, t + 1)) + "\",";
        const uint16_t w = src.record.GetTime(t);
        // An unknown track time gets a dashed placeholder in place of minutes and seconds.
        if (w == kNoTime) out += "--'--\",\n";
        else Append(out, "%03d'%02d\",\n", Minutes(w), Seconds(w));
    }
    return out;
}
