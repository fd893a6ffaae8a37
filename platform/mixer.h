// The sound card's mixer as the check before recording from the PC's CD-ROM drive sees it:
// destinations (the first is playback), each with named source lines and what their mute
// control says.
#pragma once

#include <string>

struct MixerLine {
    std::string strName;       // short name: "CD", "Wave", "Midi", or the card's own
    bool bReadFailed = false;  // the line or its controls could not be read
    bool bHasControls = false;
    bool bHasMute = false;       // a boolean mute among the controls
    bool bMuteDisabled = false;  // the mute control exists but is switched off (inactive)
    bool bMuted = false;         // the mute control's value (its last channel)
};

class IMixer {
public:
    virtual ~IMixer() = default;
    // Opens the first mixer device: 0, or a negative code.
    virtual int Open() = 0;
    virtual void Close() = 0;
    // Negative when the device cannot say.
    virtual int GetDestinationCount() = 0;
    // Number of source lines of a destination; negative when its line cannot be read.
    virtual int GetSourceCount(int destination) = 0;
    // 0, or negative when the source line cannot be read.
    virtual int GetSource(int destination, int source, MixerLine& out) = 0;
};
