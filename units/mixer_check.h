// The check before the MD deck records from the PC's CD-ROM drive: the sound reaches the deck
// through the sound card, so its playback mixer must let the CD line through and keep wave and
// MIDI silent.
#pragma once

class IMixer;
struct MixerLine;

// -1 the mixer could not be read, or its first destination has no source named "CD", "Wave" or
// "Midi"; 0 all is well; 1 the CD line is muted; 2 a "Wave" or "Midi" line is not muted; 3 both.
// The mixer is closed again before the result is returned.
int CheckRecordMixer(IMixer& mixer);
// The same on the first sound card's ALSA mixer.
int CheckRecordMixer();

// The check when the PC plays audio files: they reach the deck through the PCM line ("Wave"),
// which must play. -1 the mixer could not be read or has no "Wave" line; 0 it plays; 4 it is
// muted.
int CheckPcmMixer(IMixer& mixer);
int CheckPcmMixer();

// A line's mute state: 0 not muted, nonzero muted; kMuteUnknown when it cannot be read or has
// controls but no mute control, which counts as muted.
constexpr int kMuteUnknown = -999;
int MixerMuteState(const MixerLine& line);
