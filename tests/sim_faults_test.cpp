// The faults of the simulated line: garbage between frames, lost replies, silent units and a
// pulled cable, and bytes put on the line by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/link_codec.h"
#include "sim/kestrel_system.h"
#include "sim/line_probe.h"
#include "sim/sim_md_deck.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kLinkCheck("\x81\x06\x80\x20\x10\xFF", 6);
const std::string kLinkCheckReply("\x90\x06\x80\x40\x01\xFF", 6);

// What a frame means to the program: unit, category:code and data.
std::string Meaning(const LinkFrame& f) {
    std::string s = std::to_string(f.Source()) + "/" + std::to_string(f.Unit()) + " " + std::to_string(f.CatCode()) + ":";
    for (int i = 0; i < f.DataLength(); ++i) s += " " + std::to_string(f.Data()[i]);
    return s;
}

// A session touching most kinds of answer: status, disc and track information, a title in
// several chunks, play with time reports and a disc change.
std::vector<std::string> Session(LineProbe& probe) {
    std::vector<std::string> seen;
    auto keep = [&](const std::vector<LinkFrame>& frames) {
        for (const LinkFrame& f : frames) seen.push_back(Meaning(f));
    };
    probe.SendRaw(kLinkCheck);
    keep(probe.Wait(300));
    keep(probe.Ask(kAddrMd1, 0x0410, {}, 300));
    keep(probe.Ask(kAddrMd1, 0x0420, {}, 300));
    keep(probe.Ask(kAddrMd1, 0x0444, {1}, 300));
    keep(probe.Ask(kAddrMd1, 0x0445, {1, 3}, 300));
    keep(probe.Ask(kAddrMd1, 0x044E, {4, 1}, 600));
    keep(probe.Ask(kAddrCd1, 0x0448, {1}, 600));
    keep(probe.Ask(kAddrCd1, 0x0810, {}, 10));
    keep(probe.Ask(kAddrCd1, 0x0742, {3, 1}, 6000));
    return seen;
}

}  // namespace

TEST(SimFaults, GarbageBetweenFramesLeavesEveryFrameReadable) {
    KestrelSystem clean(DemoLibrary());
    LineProbe cleanProbe(clean);
    const auto expected = Session(cleanProbe);
    ASSERT_GE(expected.size(), 15u);

    KestrelSystem noisy(DemoLibrary());
    SimFaults faults;
    faults.bGarbage = true;
    noisy.SetFaults(faults);
    LineProbe noisyProbe(noisy);
    EXPECT_EQ(Session(noisyProbe), expected);
    EXPECT_EQ(noisyProbe.Dropped(), 0);
    ASSERT_GT(noisyProbe.Raw().size(), cleanProbe.Raw().size() + expected.size());

    // Among the garbage: start bytes with a length no frame can have.
    const std::string& raw = noisyProbe.Raw();
    int strayStarts = 0;
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
        const auto b = static_cast<uint8_t>(raw[i]), next = static_cast<uint8_t>(raw[i + 1]);
        if ((b == 0x81 || b == 0x90) && next > kWireFrameMax) ++strayStarts;
    }
    EXPECT_GT(strayStarts, 2);
}

TEST(SimFaults, EveryNthFrameOfTheSystemIsLost) {
    KestrelSystem sys(DemoLibrary());
    SimFaults faults;
    faults.nLoseEvery = 3;
    sys.SetFaults(faults);
    LineProbe probe(sys);
    std::vector<size_t> answers;
    for (int i = 0; i < 6; ++i) {
        probe.SendRaw(kLinkCheck);
        answers.push_back(probe.Wait(100).size());
    }
    EXPECT_EQ(answers, (std::vector<size_t>{1, 1, 0, 1, 1, 0}));
    // Notifications count as frames too: the play key's two are the 7th and 8th, the stop
    // key's the 9th.
    EXPECT_EQ(probe.Ask(kAddrMd1, 0x0201).size(), 2u);
    EXPECT_EQ(probe.Ask(kAddrMd1, 0x0202).size(), 0u);
    EXPECT_EQ(sys.ReceivedFrames().size(), 8u);
}

TEST(SimFaults, SilentUnitTakesNoNoticeAndSaysNothing) {
    KestrelSystem sys(DemoLibrary());
    SimFaults faults;
    faults.silentUnits = {5};
    sys.SetFaults(faults);
    LineProbe probe(sys);
    EXPECT_TRUE(probe.Ask(kAddrMd1, 0x0420).empty());
    probe.Ask(kAddrMd1, 0x0476, {1, 2, 0, 'X'});
    EXPECT_EQ(sys.Md()->Disc()->tracks[0].strTitle, DemoLibrary().mdDisc->tracks[0].strTitle);
    EXPECT_EQ(probe.Ask(kAddrCd1, 0x0420).size(), 1u);
    probe.SendRaw(kLinkCheck);
    EXPECT_EQ(probe.Wait(100).size(), 1u);

    // Both halves of a large changer fall silent together.
    SimLibrary big;
    big.nCdSlots = 300;
    KestrelSystem changer(big);
    faults.silentUnits = {1};
    changer.SetFaults(faults);
    LineProbe changerProbe(changer);
    EXPECT_TRUE(changerProbe.Ask(kAddrCd1, 0x0410).empty());
    EXPECT_TRUE(changerProbe.Ask(0x1011, 0x0444, {50}).empty());
}

TEST(SimFaults, PulledCableCarriesNothingEitherWay) {
    KestrelSystem sys(DemoLibrary());
    SimFaults pulled;
    pulled.bCablePulled = true;
    sys.SetFaults(pulled);
    LineProbe probe(sys);
    probe.SendRaw(kLinkCheck);
    EXPECT_TRUE(probe.Wait(6000).empty());
    probe.Ask(kAddrMd1, 0x0476, {1, 2, 0, 'X'});
    EXPECT_EQ(sys.Md()->Disc()->tracks[0].strTitle, DemoLibrary().mdDisc->tracks[0].strTitle);
    EXPECT_EQ(probe.Raw().size(), 0u);
    EXPECT_EQ(sys.ReceivedFrames().size(), 2u);  // the PC did send them
    EXPECT_EQ(sys.NextTransmitMs(), UINT64_MAX);

    // Plugged in again, everything answers.
    sys.SetFaults(SimFaults{});
    probe.SendRaw(kLinkCheck);
    EXPECT_EQ(probe.Wait(100).size(), 1u);

    // Pulled in the middle of an answer: the rest of it never comes.
    probe.Send(kAddrMd1, 0x044D, {1, 1});
    probe.Wait(20);
    const size_t before = probe.Raw().size();
    EXPECT_GT(before, kLinkCheckReply.size());
    sys.SetFaults(pulled);
    probe.Wait(1000);
    EXPECT_EQ(probe.Raw().size(), before);
}

TEST(SimFaults, InjectedBytesArriveAtTheirTimeWhateverTheFaults) {
    KestrelSystem sys(DemoLibrary());
    SimFaults faults;
    faults.bGarbage = true;
    faults.nLoseEvery = 1;
    sys.SetFaults(faults);
    LineProbe probe(sys);
    // A track-change frame of the CD in two pieces.
    sys.Inject(std::string("\x90\x08\x07\x98", 4), 10);
    sys.Inject(std::string("\x50\x05\x12\xFF", 4), 50);
    EXPECT_TRUE(probe.Wait(40).empty());
    EXPECT_EQ(probe.Raw().size(), 4u);
    const auto frames = probe.Wait(20);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Unit(), 1);
    EXPECT_EQ(frames[0].CatCode(), 0x0450);
    EXPECT_EQ(frames[0].Data()[1], 12);
    EXPECT_EQ(probe.Raw(), std::string("\x90\x08\x07\x98\x50\x05\x12\xFF", 8));
}
