// A mixer in memory, for tests: destinations of source lines, and failures on demand.
#pragma once

#include <vector>

#include "platform/mixer.h"

class FakeMixer final : public IMixer {
public:
    std::vector<std::vector<MixerLine>> destinations;
    bool bOpenFails = false;
    int nFailDestination = -1;  // GetSourceCount fails for it
    int nFailSource = -1;       // GetSource fails for this source of destination 0
    bool bOpen = false;         // open now
    int nCloses = 0;

    int Open() override {
        if (bOpenFails) return -1;
        bOpen = true;
        return 0;
    }
    void Close() override {
        bOpen = false;
        ++nCloses;
    }
    int GetDestinationCount() override { return static_cast<int>(destinations.size()); }
    int GetSourceCount(int d) override {
        if (d == nFailDestination) return -1;
        return static_cast<int>(destinations[static_cast<size_t>(d)].size());
    }
    int GetSource(int d, int s, MixerLine& out) override {
        if (d == 0 && s == nFailSource) return -1;
        out = destinations[static_cast<size_t>(d)][static_cast<size_t>(s)];
        return 0;
    }
};
