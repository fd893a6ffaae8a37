// `mixer check`: the check the MD deck makes before it records from the PC's CD-ROM drive, on
// the first sound card's ALSA mixer, with the warning the deck would give.
#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/cli_commands.h"
#include "platform/alsa_mixer.h"
#include "resources/strings.h"
#include "units/mixer_check.h"

namespace {

const char* MixerMessage(int result) {
    switch (result) {
    case 1: return str::kMixerCdMuted;
    case 2: return str::kMixerWaveMidiOn;
    case 3: return str::kMixerBoth;
    default: return nullptr;
    }
}

}  // namespace

int CmdMixerCheck(CliContext& ctx) {
    if (!ctx.args.empty()) {
        *ctx.err << "usage: tessaline-cli mixer check [--json]\n";
        return 2;
    }
    AlsaMixer mixer;
    const int result = CheckRecordMixer(mixer);
    const char* message = MixerMessage(result);
    if (ctx.bJson) {
        const nlohmann::ordered_json j = {{"result", result},
                                          {"message", message ? nlohmann::ordered_json(message) : nullptr}};
        *ctx.out << j.dump() << '\n';
        return 0;
    }
    std::ostream& os = *ctx.out;
    os << "Mixer check: " << result;
    if (message) {
        os << '\n' << message << '\n';
    } else if (result == 0) {
        os << " (the CD line plays, wave and MIDI are muted)\n";
    } else {
        // No result is no warning: the recording would go ahead unchecked.
        const std::string why = mixer.Reason().empty()
                                    ? "the first sound card's mixer has no CD, Wave or Midi line, or cannot be read"
                                    : mixer.Reason();
        os << " (no result: " << why << "; no warning is given)\n";
    }
    return 0;
}
