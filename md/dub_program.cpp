/*
 * Keeps one entry per registered MD track in a vector, where entry i is MD track m_nBase + 1 + i,
 * and keeps m_nCount equal to the vector's size. Current, Previous and Advance read and step the
 * position m_nPos.
 */
#include "md/dub_program.h"

#include <algorithm>

void CDubProgram::Insert(int mdTrack, uint16_t source, uint16_t disc, uint16_t track, uint16_t seconds) {
    int i = mdTrack - m_nBase - 1;
    // A track at or below the base goes first and one past the end is appended. For example, base
    // 3, count 2, track 10 gives 6, clamped to 2.
    i = std::clamp(i, 0, m_nCount);
    m_entries.insert(m_entries.begin() + i, Entry{{source, disc, track, seconds}});
    m_nCount = static_cast<int>(m_entries.size());
}

bool CDubProgram::Remove(int mdTrack) {
    const int i = Index(mdTrack);
    if (i < 0) return false;
    m_entries.erase(m_entries.begin() + i);
    m_nCount = static_cast<int>(m_entries.size());
    // When the position falls off the end, it restarts at the first entry.
    if (m_nPos >= m_nCount) m_nPos = 0;
    return true;
}

bool CDubProgram::Move(int from, int to) {
    const int a = Index(from), b = Index(to);
    if (a < 0 || b < 0) return false;
    // The entry is copied before erasing it, and b then indexes the shortened vector, which is at
    // most its size.
    const Entry e = m_entries[static_cast<size_t>(a)];
    m_entries.erase(m_entries.begin() + a);
    m_entries.insert(m_entries.begin() + b, e);
    return true;
}

uint16_t CDubProgram::Current(Column c) const {
    if (m_nPos < 0 || m_nPos >= m_nCount) return 0xFFFF;
    return m_entries[static_cast<size_t>(m_nPos)].col[c];
}

uint16_t CDubProgram::Previous(Column c) const {
    if (m_nPos < 1 || m_nPos > m_nCount) return 0;
    return m_entries[static_cast<size_t>(m_nPos - 1)].col[c];
}

uint16_t CDubProgram::OfTrack(int mdTrack, Column c) const {
    const int i = Index(mdTrack);
    return i < 0 ? 0 : m_entries[static_cast<size_t>(i)].col[c];
}

void CDubProgram::Advance() {
    if (++m_nPos >= m_nCount) m_nPos = 0;
}
