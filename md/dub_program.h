// A dubbing programme of one MD slot: for every registered MD track, where its sound comes from
// (source unit address, source disc, source track) and how long it lasts. Entry i belongs to MD
// track m_nBase + 1 + i.
#pragma once

#include <cstdint>
#include <vector>

class CDubProgram {
public:
    enum Column { kSource = 0, kDisc = 1, kTrack = 2, kSeconds = 3 };

    explicit CDubProgram(int base) : m_nBase(base) {}

    // Inserts an entry for MD track mdTrack (entries after it move up one track).
    void Insert(int mdTrack, uint16_t source, uint16_t disc, uint16_t track, uint16_t seconds);
    // Removes the entry of MD track mdTrack; false when that track has no entry.
    bool Remove(int mdTrack);
    // Moves the entry of MD track `from` to MD track `to`.
    bool Move(int from, int to);
    // A column at the current position (0xFFFF when there is no entry there), at the previous
    // position (0 before the first), or of an MD track (0 outside the entries).
    uint16_t Current(Column c) const;
    uint16_t Previous(Column c) const;
    uint16_t OfTrack(int mdTrack, Column c) const;
    // Moves on to the next entry; back to the first after the last.
    void Advance();
    bool HasTrack(int mdTrack) const { return Index(mdTrack) >= 0; }

    int m_nSteps = 0;
    int m_bWholeDisc = 0;
    int m_nPos = 0;
    int m_nCount = 0;
    int m_nBase = 0;

private:
    struct Entry {
        uint16_t col[4];
    };
    int Index(int mdTrack) const {
        const int i = mdTrack - m_nBase - 1;
        return i >= 0 && i < m_nCount ? i : -1;
    }
    std::vector<Entry> m_entries;
};
