#include "link/link_state.h"

namespace {
LinkState g_link;
}

LinkState& Link() { return g_link; }

void LinkSetPlatform(const LinkPlatform& plat) { g_link.plat = plat; }
