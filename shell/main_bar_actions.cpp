#include "shell/main_bar_actions.h"

#include "link/link_state.h"
#include "md/md_unit.h"
#include "platform/clock.h"
#include "shell/main_bar_model.h"
#include "units/deck_document.h"

namespace {

// Recording or paused in recording: the MD's transport state.
bool MdRecording(CDeckDocument& doc) {
    const uint16_t op = doc.Md().GetState() & 0x0F00;
    return op == 0x0400 || op == 0x0500;
}

}  // namespace

CDeckUnit* MainBarDeck(CDeckDocument& doc, int mode) {
    switch (mode) {
    case kModeCd: return &doc.Cd();
    case kModeMd: return &doc.Md();
    case kModePcCd: return doc.PcCd();
    default: return nullptr;
    }
}

bool MainBarPressTransport(CDeckDocument& doc, int mode, int key) {
    CDeckUnit* deck = MainBarDeck(doc, mode);
    if (!deck || !TransportAllowed(mode, doc.MdRecState())) return false;
    return deck->Transport(key) == 1;
}

void MainBarReleaseTransport(CDeckDocument& doc, int mode) {
    CDeckUnit* deck = MainBarDeck(doc, mode);
    if (!deck) return;
    deck->ReleaseKey();
    if (mode == kModePcCd && Link().plat.clock) Link().plat.clock->SleepMs(100);
}

void MainBarChooseDisc(CDeckDocument& doc, int mode, int slot) {
    CDeckUnit* deck = MainBarDeck(doc, mode);
    if (!deck) return;
    const int recState = doc.MdRecState();
    if (mode == kModeCd) {
        if (recState <= 2) deck->ChangeDisc(slot, 1);
        return;
    }
    if (deck->GetDiscState(slot) == 0) return;
    if (recState == 1) doc.Md().CancelRegistration();
    if (recState <= 1) deck->Play(slot, 0);
}

void MainBarChooseTrack(CDeckDocument& doc, int mode, int track) {
    CDeckUnit* deck = MainBarDeck(doc, mode);
    if (!deck || MdRecording(doc)) return;
    deck->Play(0, track);
}
