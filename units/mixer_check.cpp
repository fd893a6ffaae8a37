/*
 * Reads the mute state of each mixer line and turns it into the result codes the header lists.
 * CheckRecordMixer and CheckPcmMixer each open the mixer, walk the sources of destination 0 and
 * close the mixer on every path before returning.
 */
#include "units/mixer_check.h"

#include "platform/alsa_mixer.h"
#include "platform/mixer.h"

// The order of the tests matters. A failed read or a missing mute control gives kMuteUnknown,
// which callers count as muted, while a line with no controls counts as playing.
int MixerMuteState(const MixerLine& line) {
    if (line.bReadFailed) return kMuteUnknown;
    if (!line.bHasControls) return 0;
    if (!line.bHasMute) return kMuteUnknown;
    if (line.bMuteDisabled) return 0;
    return line.bMuted ? 1 : 0;
}

int CheckRecordMixer(IMixer& mixer) {
    if (mixer.Open() < 0) {
        mixer.Close();
        return -1;
    }
    const int destinations = mixer.GetDestinationCount();
    if (destinations < 0) {
        mixer.Close();
        return -1;
    }
    // The result stays -1 until destination 0 shows a CD, Wave or Midi line. Example: a muted Wave
    // line gives 0, then a muted CD line gives 1.
    int result = -1;
    for (int d = 0; d < destinations; ++d) {
        const int sources = mixer.GetSourceCount(d);
        if (sources < 0) {
            mixer.Close();
            return -1;
        }
        for (int s = 0; s < sources; ++s) {
            MixerLine line;
            // Every destination's sources are read before the d check, so a failed read on any of
            // them returns -1.
            if (mixer.GetSource(d, s, line) < 0) {
                mixer.Close();
                return -1;
            }
            const bool muted = MixerMuteState(line) != 0;
            // Only what plays matters: the recording destination's lines are not looked at.
            if (d != 0) continue;
            if (line.strName == "CD") {
                if (result == -1 || result == 0)
                    result = muted ? 1 : 0;
                else if (result == 2 && muted)
                    result = 3;
            } else if (line.strName == "Wave" || line.strName == "Midi") {
                if (!muted)
                    result = result == 1 || result == 3 ? 3 : 2;
                else if (result == -1)
                    result = 0;
            }
        }
    }
    mixer.Close();
    return result;
}

int CheckPcmMixer(IMixer& mixer) {
    int result = -1;
    if (mixer.Open() >= 0 && mixer.GetDestinationCount() > 0) {
        const int sources = mixer.GetSourceCount(0);
        for (int s = 0; s < sources; ++s) {
            MixerLine line;
            if (mixer.GetSource(0, s, line) < 0) {
                result = -1;
                break;
            }
            // Only the last Wave line counts, and a failed read after it resets the result to -1.
            if (line.strName == "Wave") result = MixerMuteState(line) != 0 ? 4 : 0;
        }
    }
    // The mixer is closed even when Open failed.
    mixer.Close();
    return result;
}

int CheckPcmMixer() {
    AlsaMixer mixer;
    return CheckPcmMixer(mixer);
}

int CheckRecordMixer() {
    AlsaMixer mixer;
    return CheckRecordMixer(mixer);
}
