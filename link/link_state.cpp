/*
 * Holds the single program-wide link object; UnitStatusOf picks a status entry by the unit's low
 * nibble, and LinkWaitScope counts nested reply waits.
 */
#include "link/link_state.h"

namespace {
LinkState g_link;
}

LinkState& Link() { return g_link; }

UnitStatus* UnitStatusOf(int unit) {
    const int entry = unit & 0x0F;
    return entry < kUnitStatusEntries ? &g_link.status[entry] : nullptr;
}

void LinkSetPlatform(const LinkPlatform& plat) { g_link.plat = plat; }

LinkWaitScope::LinkWaitScope() { ++g_link.nWaitDepth; }
LinkWaitScope::~LinkWaitScope() { --g_link.nWaitDepth; }
