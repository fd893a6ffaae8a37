// The simulated MD deck (unit 5): one disc slot, kanji and kana titles with their text memory,
// the extended text protocol on or off, the editing commands (divide, erase, move, combine,
// A-B erase, with their rehearsal positions) and the tray.
#pragma once

#include <optional>

#include "sim/sim_deck.h"
#include "sim/sim_library.h"

class SimMdDeck final : public SimDeck {
public:
    static constexpr int kUnit = 5;

    SimMdDeck(ISimBus& bus, std::optional<SimMdDisc> disc);

    bool Answers(int unit) const override { return unit == kUnit; }
    void OnRequest(int unit, uint16_t command, const std::vector<int>& data, uint64_t at) override;

    // Capability bit 0x04: the deck speaks the extended text protocol (title commands
    // 0x044D/0x044E and 0x0474-0x0477); without it the deck does not know those commands.
    void SetExtendedText(bool on) { m_bExtendedText = on; }
    // The disc as the deck holds it now (titles written, tracks edited); none when empty.
    const std::optional<SimMdDisc>& Disc() const { return m_disc; }
    uint16_t StateWord() const;

private:
    bool Ready() const override { return m_disc.has_value(); }
    int CurrentSlot() const override { return 1; }
    int TrackCount() const override { return m_disc ? static_cast<int>(m_disc->tracks.size()) : 0; }
    int TrackSeconds(int track) const override;
    int UnitFor(int) const override { return kUnit; }
    bool StoreTitle(bool disc, int n, int kind, const std::string& text) override;

    int TotalSeconds() const;
    int FreeSeconds() const;
    int Capacity(bool kanji, int track) const;
    std::vector<int> DiscInfo() const;
    void Status(uint64_t at);
    void Tray(uint64_t at);
    void Edit(uint16_t command, const std::vector<int>& data, uint64_t at);
    // An executed edit: acknowledged at once, the new disc information follows when the deck has
    // written its table of contents.
    void Edited(uint64_t at);

    std::optional<SimMdDisc> m_disc;
    std::optional<SimMdDisc> m_ejected;  // the disc out on the tray, put back by the next tray key
    bool m_bExtendedText = true;

    enum class Rehearsal { None, Divide, Combine, PointA, ToPointB, PointB };
    struct EditState {
        Rehearsal kind = Rehearsal::None;
        int nTrack = 0;
        int nBase = 0;    // the position the rehearsal started from, seconds into the track
        int nOffset = 0;  // steps moved since, one second each
        int nPointA = 0;  // A-B erase: point A once fixed
    } m_edit;
};
