// What the main bar's gestures do to the decks: a transport button, a disc or a track chosen in
// the pop-ups. The widget calls these inside the core gate.
#pragma once

class CDeckDocument;
class CDeckUnit;

// The deck a mode shows; null for the "OPTICAL" mode and for a PC drive the document lacks.
CDeckUnit* MainBarDeck(CDeckDocument& doc, int mode);

// A transport button pressed: the deck's Transport with the key, for the CD deck and the PC
// drive only while the MD neither records nor has a dubbing registration. True when the deck
// took it as a held key: MainBarReleaseTransport goes with the button's release.
bool MainBarPressTransport(CDeckDocument& doc, int mode, int key);
// The key's release: command code 0 (for the PC drive its local equivalent and 100 ms).
void MainBarReleaseTransport(CDeckDocument& doc, int mode);

// A slot chosen in the disc pop-up. CD deck: change to the disc unless the MD is dubbing; the MD
// and the PC drive: only a slot that holds a disc; a waiting registration is cancelled first and
// the disc played unless the MD is recording or dubbing.
void MainBarChooseDisc(CDeckDocument& doc, int mode, int slot);
// A track chosen in the track pop-up: played, unless the MD is recording.
void MainBarChooseTrack(CDeckDocument& doc, int mode, int track);
