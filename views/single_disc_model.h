// What the single-disc view decides, without a widget: the time display's label and value for
// each time kind, the MD's progress bar, and what the previous and next disc buttons do.
#pragma once

#include <string>

class CDeckUnit;

namespace onedisc {

// The seconds the time display shows for `kind` on the current disc (negative: unknown).
int TimeValue(CDeckUnit& deck, bool md, int kind);

struct TimeDisplay {
    std::string strLabel;  // "Total Time:", ...
    std::string strValue;  // "12'34\"", "012'34\"" on the MD; dashes when unknown
};
TimeDisplay TimeOf(CDeckUnit& deck, bool md, int kind);

// The progress bar inside its frame, as x offsets from the inside's left edge of width `width`:
// light blue up to blueEnd, red from there up to redEnd (only when the mark lies beyond what is
// done), white for the rest. Nothing is drawn inside when total is not positive.
struct ProgressParts {
    bool bDrawn = false;
    int nBlueEnd = 0;
    int nRedEnd = 0;
};
ProgressParts ProgressOf(int total, int done, int mark, int width);

// The disc buttons: a previous/next pair for a changer of 5 or more discs, one picture for a
// single-disc deck.
bool HasDiscPair(int slots);

enum class DiscStep { Nothing, NextDisc, PlayNextDisc, PrevDisc, PlayPrevDisc };
// Whether a press on the disc buttons may go ahead: not while the deck records or is not ready.
bool DiscButtonsEnabled(int playState, int discState);
// What a released disc button does. cd: the CD deck steps to the next slot without playing; the
// other decks play the next slot that holds a disc.
DiscStep OnDiscButton(bool next, int slots, int currentDisc, bool cd, int mdRecState);
// Carries a step out on the deck.
void Step(CDeckUnit& deck, DiscStep step);

}  // namespace onedisc
