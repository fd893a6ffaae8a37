// The root of the unit objects: a unit's address on the link and whether it has been brought up.
#pragma once

#include <cstdint>

class CUnit {
public:
    virtual ~CUnit() = default;
    // Brings the unit up; the decks end their own by calling this one, which marks it ready.
    virtual int Initialise() {
        m_bReady = 1;
        return 0;
    }
    // A notification (address = source * 256 + unit, code = category * 256 + code); nonzero
    // when it is for this unit. The decks ask this first and then act on the code.
    virtual int OnNotify(int address, int /*code*/) { return address == (m_nAddress & 0xFFFF) ? 1 : 0; }

    int16_t m_nAddress = 0;
    int32_t m_bReady = 0;
};
