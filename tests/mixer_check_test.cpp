#include "units/mixer_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/alsa_mixer.h"
#include "platform/fake_mixer.h"

namespace {

MixerLine On(const std::string& name) {
    MixerLine l;
    l.strName = name;
    l.bHasControls = true;
    l.bHasMute = true;
    return l;
}
MixerLine Off(const std::string& name) {
    MixerLine l = On(name);
    l.bMuted = true;
    return l;
}
// A volume but no mute control: counts as muted.
MixerLine NoMute(const std::string& name) {
    MixerLine l = On(name);
    l.bHasMute = false;
    return l;
}
// A mute control that is switched off: counts as not muted, whatever its value.
MixerLine MuteDisabled(const std::string& name) {
    MixerLine l = Off(name);
    l.bMuteDisabled = true;
    return l;
}
MixerLine NoControls(const std::string& name) {
    MixerLine l;
    l.strName = name;
    return l;
}
MixerLine Unreadable(const std::string& name) {
    MixerLine l = On(name);
    l.bReadFailed = true;
    return l;
}

struct Case {
    const char* what;
    std::vector<std::vector<MixerLine>> destinations;
    int expected;
};

TEST(CheckRecordMixer, ResultsFollowTheFirstDestinationsLinesInOrder) {
    const std::vector<Case> cases = {
        {"CD on, Wave and Midi muted", {{On("CD"), Off("Wave"), Off("Midi")}}, 0},
        {"CD muted", {{Off("CD"), Off("Wave")}}, 1},
        {"Wave on", {{On("CD"), On("Wave")}}, 2},
        {"CD muted and Midi on", {{Off("CD"), On("Midi")}}, 3},
        {"Wave on before a muted CD", {{On("Wave"), Off("CD")}}, 3},
        {"Wave on before an unmuted CD", {{On("Wave"), On("CD")}}, 2},
        {"no CD line, Wave on", {{On("CD Audio"), On("Wave")}}, 2},
        {"Wave on then Midi muted", {{On("CD"), On("Wave"), Off("Midi")}}, 2},
        {"Wave muted alone", {{Off("Wave")}}, 0},
        {"names are compared exactly", {{On("cd"), On("wave"), On("MIDI")}}, -1},
        {"no line of the three", {{On("Master"), On("Line")}}, -1},
        {"no destinations", {}, -1},
        {"CD with a volume but no mute", {{NoMute("CD"), Off("Wave")}}, 1},
        {"Wave with a volume but no mute", {{On("CD"), NoMute("Wave")}}, 0},
        {"CD whose mute is switched off", {{MuteDisabled("CD")}}, 0},
        {"CD without controls", {{NoControls("CD"), Off("Midi")}}, 0},
        {"CD whose controls cannot be read", {{Unreadable("CD")}}, 1},
        {"the recording destination does not count",
         {{On("CD"), Off("Wave")}, {Off("CD"), On("Wave"), On("Midi")}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeMixer mixer;
        mixer.destinations = c.destinations;
        EXPECT_EQ(CheckRecordMixer(mixer), c.expected);
        EXPECT_FALSE(mixer.bOpen);
    }
}

TEST(CheckRecordMixer, AMixerThatCannotBeReadGivesMinusOneAndIsClosed) {
    struct Failure {
        const char* what;
        bool openFails;
        int failDestination;
        int failSource;
    };
    for (const Failure& f :
         {Failure{"open", true, -1, -1}, Failure{"second destination", false, 1, -1},
          Failure{"a source line", false, -1, 1}}) {
        SCOPED_TRACE(f.what);
        FakeMixer mixer;
        mixer.destinations = {{Off("CD"), On("Wave")}, {On("CD")}};
        mixer.bOpenFails = f.openFails;
        mixer.nFailDestination = f.failDestination;
        mixer.nFailSource = f.failSource;
        EXPECT_EQ(CheckRecordMixer(mixer), -1);
        EXPECT_FALSE(mixer.bOpen);
        EXPECT_EQ(mixer.nCloses, 1);
    }
}

TEST(AlsaMixer, ElementNamesBecomeTheNamesTheCheckKnows) {
    for (const auto& [element, name] :
         std::vector<std::pair<std::string, std::string>>{{"CD", "CD"},
                                                          {"PCM", "Wave"},
                                                          {"Wave", "Wave"},
                                                          {"Synth", "Midi"},
                                                          {"MIDI", "Midi"},
                                                          {"Midi", "Midi"},
                                                          {"Master", "Master"},
                                                          {"CD Audio", "CD Audio"}})
        EXPECT_EQ(AlsaMixer::CheckName(element), name) << element;
}

TEST(AlsaMixer, ACardThatCannotBeOpenedGivesMinusOne) {
    AlsaMixer mixer("hw:99");
    EXPECT_EQ(CheckRecordMixer(mixer), -1);
    EXPECT_FALSE(mixer.Reason().empty());
}

}  // namespace
