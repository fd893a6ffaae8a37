/*
 * Simulates the far end of the link. Bytes from the PC get one byte time each, are assembled into
 * frames and go either to the interface itself (class 0x80) or, by bus address, to the MD deck or
 * CD unit. Units answer through Send, and every outgoing frame passes Emit (loss and garbage) into
 * m_line, a queue ordered by start time. Transmit first runs unit events up to the present and
 * then hands out the bytes whose arrival time has come. Internally all times are ticks; public
 * calls take milliseconds and multiply by kTicksPerMs.
 */
#include "sim/kestrel_system.h"

#include <algorithm>

#include "link/link_codec.h"
#include "sim/sim_cd_unit.h"
#include "sim/sim_md_deck.h"
#include "sim/sim_wire.h"

namespace {

constexpr uint32_t kDefaultLatencyMs = 5;
// A fixed seed, so the garbage sequence is the same on every run until SetGarbageSeed changes it.
constexpr uint32_t kDefaultGarbageSeed = 0x4B455354;
constexpr uint8_t kRequestStart = 0x81;
constexpr int kFrameMin = 5;  // start, length, class, one byte, terminator

// The bus units a frame from the PC can be addressed to.
constexpr int kBusUnits[] = {1, 2, 3, 17, 18, 19, 5, 6};

}  // namespace

// When both units exist, they are wired together: the MD deck takes the CD unit as its source, and
// each track change the CD unit reports becomes OnSourceTrack on the deck. That is how CD track
// changes become track marks in an MD recording.
KestrelSystem::KestrelSystem(SimLibrary lib)
    : m_latencyTicks(kDefaultLatencyMs * kTicksPerMs), m_rng(kDefaultGarbageSeed) {
    ISimBus& bus = *this;
    // An input named in the library wins. Otherwise, with a CD unit the deck listens on optical 1,
    // where the CD unit is wired; without one it listens on analog.
    const int input = lib.nMdInput != 0 ? lib.nMdInput : lib.nCdSlots > 0 ? kMdInputOptical1 : kMdInputAnalog;
    if (lib.bHasMd) m_md = std::make_unique<SimMdDeck>(bus, std::move(lib.mdDisc), input);
    if (lib.nCdSlots > 0) m_cd = std::make_unique<SimCdUnit>(bus, lib.nCdSlots, lib.nCdCurrent, lib.cdDiscs);
    if (m_md && m_cd) {
        m_md->SetSource(m_cd.get());
        m_cd->SetTrackListener([this](uint64_t at) { m_md->OnSourceTrack(at); });
    }
}

KestrelSystem::~KestrelSystem() = default;

void KestrelSystem::SetFaults(const SimFaults& f) {
    // Only the change to pulled clears anything, and m_line goes entirely, including a chunk
    // partly sent. Plugging the cable back in restores none of it.
    if (f.bCablePulled && !m_faults.bCablePulled) {
        // Whatever had not reached the PC yet is lost with the cable; so is half a request.
        m_line.clear();
        m_rx.clear();
    }
    m_faults = f;
}

void KestrelSystem::SetExtendedText(bool on) {
    if (m_md) m_md->SetExtendedText(on);
}

// Front-panel calls take milliseconds and pass ticks to the unit; each does nothing, or returns
// false, when its unit is absent.
void KestrelSystem::CdPower(bool on, uint64_t atMs) {
    if (m_cd) m_cd->PowerKey(on, atMs * kTicksPerMs);
}

bool KestrelSystem::CdSetDisc(int slot, std::optional<SimCdDisc> disc) {
    return m_cd && m_cd->SetDisc(slot, std::move(disc));
}

void KestrelSystem::CdKey(uint16_t key, uint64_t atMs) {
    if (m_cd) m_cd->PanelKey(key, atMs * kTicksPerMs);
}

void KestrelSystem::MdPower(bool on, uint64_t atMs) {
    if (m_md) m_md->PowerKey(on, atMs * kTicksPerMs);
}

void KestrelSystem::MdKey(uint16_t key, uint64_t atMs) {
    if (m_md) m_md->PanelKey(key, atMs * kTicksPerMs);
}

bool KestrelSystem::MdInput(int input, uint64_t atMs) { return m_md && m_md->SelectInput(input, atMs * kTicksPerMs); }

bool KestrelSystem::MdInsert(SimMdDisc disc, uint64_t atMs) {
    return m_md && m_md->Insert(std::move(disc), atMs * kTicksPerMs);
}

void KestrelSystem::SetSpeed(int speed) {
    if (m_md) m_md->SetSpeed(speed);
    if (m_cd) m_cd->SetSpeed(speed);
}

void KestrelSystem::SetReplyLatencyMs(uint32_t ms) { m_latencyTicks = ms * kTicksPerMs; }

void KestrelSystem::SetGarbageSeed(uint32_t seed) { m_rng.seed(seed); }

// Goes straight to PutOnLine, not through Emit, so injected bytes are neither counted, lost nor
// prefixed with garbage.
void KestrelSystem::Inject(const std::string& wireFrame, uint64_t atMs) { PutOnLine(wireFrame, atMs * kTicksPerMs); }

// The MD deck is asked first, so it wins if both units answer to a number.
SimUnit* KestrelSystem::FindUnit(int unit) const {
    if (m_md && m_md->Answers(unit)) return m_md.get();
    if (m_cd && m_cd->Answers(unit)) return m_cd.get();
    return nullptr;
}

// With --silent cd the list holds 1, and 17 (0x11) has the same low four bits, so it matches as
// well.
bool KestrelSystem::IsSilent(int unit) const {
    // Units 1 and 17 are the two halves of one changer: silent together.
    for (int u : m_faults.silentUnits)
        if ((u & 0x0F) == (unit & 0x0F)) return true;
    return false;
}

// Runs pending unit events in time order up to t. The earliest event across both units is picked
// each round, and a tie goes to the MD deck because the comparison is strict. Because OnEvent may
// schedule more events, the search is redone after each one, and it ends when the earliest is
// later than t.
void KestrelSystem::AdvanceTo(uint64_t t) {
    for (;;) {
        SimUnit* next = nullptr;
        uint64_t when = kNever;
        for (SimUnit* u : {static_cast<SimUnit*>(m_md.get()), static_cast<SimUnit*>(m_cd.get())}) {
            if (u && u->NextEventTicks() < when) {
                when = u->NextEventTicks();
                next = u;
            }
        }
        if (!next || when > t) return;
        next->OnEvent(when);
    }
}

// Each byte arrives one byte time after the later of now and the previous byte's arrival. For
// example, three bytes on an idle line at tick T arrive at T+B, T+2B and T+3B, where B is
// kTicksPerByte.
void KestrelSystem::Receive(const uint8_t* data, size_t n, uint64_t nowMs) {
    const uint64_t now = nowMs * kTicksPerMs;
    for (size_t i = 0; i < n; ++i) {
        m_inFreeTicks = std::max(now, m_inFreeTicks) + kTicksPerByte;
        TakeByte(data[i], m_inFreeTicks);
    }
}

// The interface's receiver: a frame starts with 0x81 and a length of 5 to 32 and must end with
// the terminator; anything else is skipped until the next start byte.
void KestrelSystem::TakeByte(uint8_t b, uint64_t t) {
    // Outside a frame, every byte except the start byte is dropped.
    if (m_rx.empty()) {
        if (b == kRequestStart) m_rx.push_back(static_cast<char>(b));
        return;
    }
    // A length byte out of range abandons the start. If that byte is itself 0x81, it begins a new
    // frame, which is how the receiver resynchronises after stray bytes.
    if (m_rx.size() == 1 && (b < kFrameMin || b > kWireFrameMax)) {
        m_rx.clear();
        if (b == kRequestStart) m_rx.push_back(static_cast<char>(b));
        return;
    }
    m_rx.push_back(static_cast<char>(b));
    // The length byte counts the whole frame, start and terminator included.
    if (m_rx.size() < static_cast<uint8_t>(m_rx[1])) return;
    std::string frame;
    // The swap empties m_rx before the terminator is checked. A frame of the right length with a
    // wrong last byte is dropped whole, and the bytes inside it are not scanned again for a start.
    frame.swap(m_rx);
    if (static_cast<uint8_t>(frame.back()) != 0xFF) return;
    // Unit state is brought up to the moment the frame finished arriving before the frame is
    // handled.
    AdvanceTo(t);
    OnFrame(frame, t);
}

// A frame is recorded before the pulled-cable check, so it is listed even when nothing hears it.
// Classes other than 0x80 and 0x07 are ignored.
void KestrelSystem::OnFrame(const std::string& f, uint64_t t) {
    m_received.push_back(f);
    if (m_faults.bCablePulled) return;
    const auto cls = static_cast<uint8_t>(f[2]);
    if (cls == 0x80) {
        // The link check, 0x2010 to the interface, is answered by the interface itself.
        if (f.size() == 6 && static_cast<uint8_t>(f[3]) == 0x20 && static_cast<uint8_t>(f[4]) == 0x10)
            Emit(std::string("\x90\x06\x80\x40\x01\xFF", 6), t + m_latencyTicks);
        return;
    }
    if (cls != 0x07) return;
    // A five-byte frame carries exactly one byte after the class.
    if (f.size() == 5) {
        // Link-on and link-off announcements; never answered.
        if (static_cast<uint8_t>(f[3]) == 0x08) m_bLinkOn = true;
        if (static_cast<uint8_t>(f[3]) == 0x09) m_bLinkOn = false;
        return;
    }
    OnUnitFrame(f, t);
}

// Byte 3 is the bus address, mapped back to a unit by trying every entry in kBusUnits; byte 4 is
// the family's wire code. The data runs from byte 5 up to the terminator, so an 8-byte frame
// carries 2 data bytes. Five-byte frames returned earlier, so byte 4 always exists here.
void KestrelSystem::OnUnitFrame(const std::string& f, uint64_t t) {
    const auto addr = static_cast<uint8_t>(f[3]);
    int unit = -1;
    for (int u : kBusUnits)
        if (UnitBusAddressTo(u) == addr) unit = u;
    SimUnit* target = unit < 0 ? nullptr : FindUnit(unit);
    if (!target || IsSilent(unit)) return;
    const uint64_t at = t + m_latencyTicks;
    const LinkFamily family = UnitFamily(unit);
    const auto wire = static_cast<uint8_t>(f[4]);
    int command = WireToCommand(family, wire);
    if (command < 0 && family != LinkFamily::Md && wire == 0x1F) command = 0;  // the CD family's key release
    if (command < 0) {
        Send(unit, 0x0502, {}, at);  // a byte the unit's family does not know
        return;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(f.data()) + 5;
    const std::vector<int> numbers = DecodeRequestData(unit, static_cast<uint16_t>(command), data, f.size() - 6);
    target->OnRequest(unit, static_cast<uint16_t>(command), numbers, at);
}

// Unit replies and a unit's own reports both come through here; nothing is sent when the cable is
// pulled or the unit is silent, or when BuildUnitFrame returns nothing.
void KestrelSystem::Send(int unit, uint16_t catCode, const std::vector<int>& data, uint64_t at) {
    if (m_faults.bCablePulled || IsSilent(unit)) return;
    std::string frame = BuildUnitFrame(unit, catCode, data);
    if (!frame.empty()) Emit(std::move(frame), at);
}

// The count rises before the loss check. With nLoseEvery 3, the 3rd, 6th and 9th frames are
// dropped, whether they come from a unit or from the interface. Garbage goes in front of each
// frame that survives.
void KestrelSystem::Emit(std::string frame, uint64_t at) {
    if (m_faults.bCablePulled) return;
    ++m_nFramesSent;
    if (m_faults.nLoseEvery > 0 && m_nFramesSent % static_cast<uint64_t>(m_faults.nLoseEvery) == 0) return;
    if (m_faults.bGarbage) frame.insert(0, Garbage());
    PutOnLine(std::move(frame), at);
}

// Emits 1 to 6 items. Each one is, with chance 64 in 256, a start byte (0x81 or 0x90, equally
// likely) followed by a length from kWireFrameMax+1 to 255. Otherwise it is one byte that is
// neither start byte. Either way, a receiver that skips what cannot start a frame ends on the real
// frame.
std::string KestrelSystem::Garbage() {
    std::string g;
    const int n = std::uniform_int_distribution<int>(1, 6)(m_rng);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < n; ++i) {
        if (byte(m_rng) < 64) {
            // A stray start byte: the length after it is too large, so both are skipped.
            g.push_back(static_cast<char>(byte(m_rng) < 128 ? 0x81 : 0x90));
            g.push_back(static_cast<char>(std::uniform_int_distribution<int>(kWireFrameMax + 1, 255)(m_rng)));
        } else {
            int b;
            do b = byte(m_rng);
            while (b == 0x81 || b == 0x90);
            g.push_back(static_cast<char>(b));
        }
    }
    return g;
}

// upper_bound puts a new chunk after chunks with the same start, so they keep their order of
// arrival. For example, with A at 100 (2 bytes sent) and B at 300, a new chunk C at 50 goes
// between A and B, because A already has bytes out.
void KestrelSystem::PutOnLine(std::string bytes, uint64_t at) {
    if (bytes.empty()) return;
    // A chunk already going out stays first; the rest go in order of their start.
    auto first = m_line.begin();
    if (first != m_line.end() && first->sent > 0) ++first;
    auto pos = std::upper_bound(first, m_line.end(), at, [](uint64_t t, const Chunk& c) { return t < c.at; });
    m_line.insert(pos, Chunk{std::move(bytes), at});
}

// Gives the arrival tick of the next byte. Within a chunk, that is one byte time after the
// previous byte; a fresh chunk starts at its own at or when the line frees, whichever is later.
uint64_t KestrelSystem::NextByteTicks() const {
    if (m_line.empty()) return kNever;
    const Chunk& head = m_line.front();
    const uint64_t start = head.sent > 0 ? m_lastOutTicks : std::max(head.at, m_lastOutTicks);
    return start + kTicksPerByte;
}

// Unit events due by now run first, so frames they queue can go out in the same call. Each byte's
// arrival tick becomes m_lastOutTicks before it is delivered, and a finished head chunk is erased.
void KestrelSystem::Transmit(uint64_t nowMs, std::string& out) {
    const uint64_t now = nowMs * kTicksPerMs;
    AdvanceTo(now);
    while (NextByteTicks() <= now) {
        Chunk& head = m_line.front();
        m_lastOutTicks = NextByteTicks();
        out.push_back(head.bytes[head.sent++]);
        if (head.sent == head.bytes.size()) m_line.erase(m_line.begin());
    }
}

// Gives the earliest next byte or unit event, rounded up to whole milliseconds so the caller is
// never woken early: a tick 1.5 ms in is reported as 2 ms. UINT64_MAX means nothing is pending.
uint64_t KestrelSystem::NextTransmitMs() const {
    uint64_t next = NextByteTicks();
    if (m_md) next = std::min(next, m_md->NextEventTicks());
    if (m_cd) next = std::min(next, m_cd->NextEventTicks());
    if (next == kNever) return UINT64_MAX;
    return (next + kTicksPerMs - 1) / kTicksPerMs;
}
