// The MD deck records in media time: the record key, recording pause, track marks, the new
// disc information when a recording pauses or stops, the free time, the disc filling up, and a
// dubbing from the CD unit as the program drives it, at speed 1 and faster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_md_deck.h"
#include "sim_frames.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An MD of two tracks (60 and 70 seconds) on a 10-minute disc, and a CD player with tracks of 5,
// 4 and 60 seconds.
SimLibrary Library(int capacitySeconds = 10 * 60) {
    SimLibrary lib;
    lib.bHasMd = true;
    SimMdDisc md;
    md.nCapacitySeconds = capacitySeconds;
    md.tracks.resize(2);
    md.tracks[0].nSeconds = 60;
    md.tracks[1].nSeconds = 70;
    lib.mdDisc = md;
    lib.nCdSlots = 1;
    SimCdDisc cd;
    for (int s : {5, 4, 60}) {
        SimTrack t;
        t.nSeconds = s;
        cd.tracks.push_back(t);
    }
    lib.cdDiscs = {cd};
    return lib;
}

std::vector<Seen> FromMd(const std::vector<LinkFrame>& frames) {
    std::vector<Seen> out;
    for (const Seen& s : Of(frames))
        if (s.unit == 5) out.push_back(s);
    return out;
}

// State word and track of the MD's status.
std::pair<int, int> State(LineProbe& probe) {
    const auto f = probe.Ask(kAddrMd1, 0x0420, {}, 50);
    if (f.size() != 1) return {-1, -1};
    return {f[0].Data()[0] * 256 + f[0].Data()[1], f[0].Data()[4]};
}

int FreeSeconds(LineProbe& probe) {
    const auto f = probe.Ask(kAddrMd1, 0x0454, {1}, 50);
    return f.size() == 1 && f[0].CatCode() == 0x0454 ? f[0].Data()[1] * 60 + f[0].Data()[2] : -1;
}

std::vector<int> Lengths(const KestrelSystem& sys) {
    std::vector<int> s;
    for (const SimTrack& t : sys.Md()->Disc()->tracks) s.push_back(t.nSeconds);
    return s;
}

Seen DiscInfo(int lastTrack, int totalSeconds) {
    return {5, 0x0460, {1, 1, uint8_t(lastTrack), uint8_t(totalSeconds / 60), uint8_t(totalSeconds % 60), 0}};
}

const Seen kRecording{5, 0x0221, {}};
const Seen kRecordingPause{5, 0x0225, {}};
const Seen kStopped{5, 0x0202, {}};

}  // namespace

TEST(SimMdRecording, RecordKeyPausesFirstThenPlayOrPauseRecordsAndEveryPauseOrStopIsWritten) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    struct Step {
        const char* what;
        uint16_t command;
        std::vector<Seen> seen;  // within 100 ms
        int state;
        int track;
    };
    const std::vector<Step> start = {
        {"record key: recording pause before track 3", 0x0221, {kRecordingPause}, 0x05A0, 3},
        {"record key again: nothing", 0x0221, {}, 0x05A0, 3},
        {"no moving about the disc", 0x0216, {{5, 0x0503, {}}}, 0x05A0, 3},
        {"no editing", 0x0604, {{5, 0x0503, {}}}, 0x05A0, 3},
        {"play: track 3 is recorded", 0x0201, {kRecording}, 0x04A0, 3},
    };
    for (const Step& s : start) {
        EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, s.command, {1}, 100)), s.seen) << s.what;
        EXPECT_EQ(State(probe), std::make_pair(s.state, s.track)) << s.what;
    }
    // Play-time reports carry the length recorded.
    probe.Ask(kAddrMd1, 0x0810, {}, 0);
    EXPECT_EQ(FromMd(probe.Wait(3000)), (std::vector<Seen>{{5, 0x0451, {1, 1, 0, 1}},
                                                           {5, 0x0451, {1, 1, 0, 2}},
                                                           {5, 0x0451, {1, 1, 0, 3}}}));
    probe.Ask(kAddrMd1, 0x0811, {}, 0);
    // The track is not in the contents while it is recorded.
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0444, {1}, 100)), (std::vector<Seen>{DiscInfo(2, 130)}));
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0445, {1, 3}, 100)), (std::vector<Seen>{{5, 0x048A, {}}}));
    EXPECT_EQ(FreeSeconds(probe), 600 - 130);

    // Pause: reported at once, written half a second later; the next track is the one to record.
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0203, {}, 100)), (std::vector<Seen>{kRecordingPause}));
    EXPECT_EQ(State(probe), std::make_pair(0x05A0, 4));
    EXPECT_EQ(FromMd(probe.Wait(500)), (std::vector<Seen>{DiscInfo(3, 133)}));
    EXPECT_EQ(FreeSeconds(probe), 600 - 133);

    // The pause key records again, the stop key ends: reported at once, the contents ask-able
    // at once, written half a second later.
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0203, {}, 2100)), (std::vector<Seen>{kRecording}));
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0202, {}, 50)), (std::vector<Seen>{kStopped}));
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0444, {1}, 50)), (std::vector<Seen>{DiscInfo(4, 135)}));
    EXPECT_EQ(FromMd(probe.Wait(500)), (std::vector<Seen>{DiscInfo(4, 135)}));
    EXPECT_EQ(State(probe), std::make_pair(0x00A0, 0));
    EXPECT_EQ(Lengths(sys), (std::vector<int>{60, 70, 3, 2}));
    EXPECT_EQ(FreeSeconds(probe), 600 - 135);

    // From recording pause the stop key ends without anything to write.
    probe.Ask(kAddrMd1, 0x0221, {}, 100);
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0202, {}, 2000)), (std::vector<Seen>{kStopped}));
    EXPECT_EQ(Lengths(sys), (std::vector<int>{60, 70, 3, 2}));
}

TEST(SimMdRecording, ATrackTakesItsLengthInMediaTimeAtEverySpeed) {
    for (int speed : {1, 20}) {
        KestrelSystem sys(Library());
        sys.SetSpeed(speed);
        LineProbe probe(sys);
        probe.Ask(kAddrMd1, 0x0221, {}, 100);
        probe.Ask(kAddrMd1, 0x0201, {}, 0);
        // 4:05 of media time is 245 s of line time at speed 1 and 12.25 s at speed 20.
        probe.Wait(245 * 1000 / uint64_t(speed) + 20);
        probe.Ask(kAddrMd1, 0x0202, {}, 600);
        EXPECT_EQ(Lengths(sys), (std::vector<int>{60, 70, 245})) << speed;
    }
}

TEST(SimMdRecording, TheCdMovingOnAndTheRecordKeyMarkNewTracks) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    probe.Ask(kAddrMd1, 0x0221, {}, 100);
    const uint64_t t0 = probe.Now();
    probe.Ask(kAddrMd1, 0x0201, {}, 100);
    // The CD starts its first track as the recording begins: no mark in a track not a second old.
    EXPECT_EQ(FromMd(probe.Ask(kAddrCd1, 0x0742, {1, 1}, 100)), std::vector<Seen>{});
    // It moves on to track 2 after 5 s and to track 3 after 9 s: a new MD track each time.
    EXPECT_EQ(FromMd(probe.Wait(t0 + 10000 - probe.Now())), (std::vector<Seen>{{5, 0x0450, {1, 4}}, {5, 0x0450, {1, 5}}}));
    // The record key marks one too.
    probe.Wait(t0 + 12600 - probe.Now());
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0221, {}, 100)), (std::vector<Seen>{{5, 0x0450, {1, 6}}}));
    probe.Wait(t0 + 14600 - probe.Now());
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0202, {}, 600)), (std::vector<Seen>{kStopped, DiscInfo(6, 130 + 14)}));
    EXPECT_EQ(Lengths(sys), (std::vector<int>{60, 70, 5, 4, 3, 2}));
}

TEST(SimMdRecording, AFullDiscStopsTheRecordingAndTakesNoMore) {
    KestrelSystem sys(Library(133));  // three seconds free
    LineProbe probe(sys);
    probe.Ask(kAddrMd1, 0x0221, {}, 100);
    probe.Ask(kAddrMd1, 0x0201, {}, 100);
    EXPECT_EQ(FromMd(probe.Wait(3500)), (std::vector<Seen>{kStopped, DiscInfo(3, 133)}));
    EXPECT_EQ(FreeSeconds(probe), 0);
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0221)), (std::vector<Seen>{{5, 0x0503, {}}}));
    EXPECT_EQ(State(probe).first, 0x00A0);
}

TEST(SimMdRecording, TitlesAreTakenWhileRecordingAndWrittenWithTheRecording) {
    KestrelSystem sys(Library());
    LineProbe probe(sys);
    const Bytes title = {3, 0, 0, 'N', 'e', 'w', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    probe.Ask(kAddrMd1, 0x0221, {}, 100);
    // In recording pause the deck takes no title.
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0476, title, 100)), (std::vector<Seen>{{5, 0x0503, {}}}));
    probe.Ask(kAddrMd1, 0x0201, {}, 1500);
    // Recording, it takes the title of the track it records, and says nothing more until the
    // recording pauses.
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0476, title, 1000)), (std::vector<Seen>{{5, 0x0487, {}}}));
    EXPECT_EQ(sys.Md()->Disc()->tracks[2].strKana, "New");
    const auto read = FromMd(probe.Ask(kAddrMd1, 0x044E, {3, 0}, 100));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].catCode, 0x045A);
    EXPECT_EQ(FromMd(probe.Ask(kAddrMd1, 0x0206, {}, 600)), (std::vector<Seen>{kRecordingPause, DiscInfo(3, 132)}));
    EXPECT_EQ(sys.Md()->Disc()->tracks[2].strKana, "New");
}

TEST(SimMdRecording, DubbingOneCdTrackGivesAnMdTrackOfTheSameLengthAtEverySpeed) {
    for (int speed : {1, 20}) {
        KestrelSystem sys(Library());
        sys.SetSpeed(speed);
        LineProbe probe(sys);
        // The program's registration: synchronised recording, stop, record key.
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0301, {}, 100)), std::vector<Seen>{}) << speed;
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0202, {}, 100)), (std::vector<Seen>{kStopped})) << speed;
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0221, {}, 100)), (std::vector<Seen>{kRecordingPause})) << speed;
        // The source positioned at its track 3 (60 s), paused there.
        EXPECT_EQ(Of(probe.Ask(kAddrCd1, 0x0743, {1, 3}, 100)),
                  (std::vector<Seen>{{1, 0x0203, {}}, {1, 0x0450, {1, 3}}}))
            << speed;
        // One-track play, the deck's pause key ends its recording pause, the source's resumes.
        probe.Send(kAddrCd1, 0x0281);
        probe.Send(kAddrMd1, 0x0203);
        probe.Send(kAddrCd1, 0x0203);
        EXPECT_EQ(Of(probe.Wait(100)), (std::vector<Seen>{kRecording, {1, 0x0201, {}}})) << speed;
        // The source stops at the end of its track, not moving on.
        EXPECT_EQ(Of(probe.Wait(60 * 1000 / uint64_t(speed))),
                  (std::vector<Seen>{{1, 0x0202, {}}, {1, 0x0420, {0x00, 0x80, 0, 1, 0, 0x01, 0}}}))
            << speed;
        // The program takes its time, then pauses the deck, which writes the new track.
        probe.Wait(300);
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0206, {}, 600)), (std::vector<Seen>{kRecordingPause, DiscInfo(3, 190)}))
            << speed;
        EXPECT_EQ(Lengths(sys), (std::vector<int>{60, 70, 60})) << speed;
        // The end of the dubbing: stopped from recording pause, nothing more to write.
        EXPECT_EQ(Of(probe.Ask(kAddrMd1, 0x0202, {}, 1000)), (std::vector<Seen>{kStopped})) << speed;
        probe.Ask(kAddrMd1, 0x0302, {}, 0);
    }
}
