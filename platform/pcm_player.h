// Sound out of the PC itself: a player pulls 16-bit PCM from a source and plays it until the
// source runs dry or it is stopped. The audio-file disc plays through it as a CD drive plays
// through its analog output. The ALSA player feeds the sound card from a thread of its own, so
// that the program's single thread only starts, stops and asks how far it got; the null player
// (tests, benchmarks) reads the source as fast as its clock says the sound would have played.
#pragma once

#include <cstdint>
#include <string>

struct PcmFormat {
    int nRate = 44100;
    int nChannels = 2;
    bool operator==(const PcmFormat&) const = default;
};

// A stream of interleaved 16-bit frames whose format may change between reads (a new file).
// While a player plays it, only the player touches it.
class IPcmSource {
public:
    virtual ~IPcmSource() = default;
    // The format of what the next Read returns.
    virtual PcmFormat Format() = 0;
    // Up to `frames` frames into out (frames * channels samples); 0 at the end of the stream.
    virtual long Read(int16_t* out, long frames) = 0;
};

constexpr int kPcmErrDevice = -1;  // the sound device cannot be opened or refused the format

class IPcmPlayer {
public:
    virtual ~IPcmPlayer() = default;
    // Starts playing source (stopping what played before): 0, or kPcmErrDevice with Reason().
    virtual int Start(IPcmSource& source) = 0;
    // Ends the play at once; the source is no longer read when it returns.
    virtual void Stop() = 0;
    // Milliseconds of the source heard since Start (what the sound card has played, not what it
    // was given).
    virtual int64_t PlayedMs() = 0;
    // The source ran out and all of it was heard.
    virtual bool Finished() = 0;
    virtual std::string Reason() const = 0;
};
