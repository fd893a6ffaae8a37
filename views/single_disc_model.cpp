/*
 * Holds the single-disc view's decisions without a widget: which deck time each time kind reads
 * and how it is written, how a progress bar's fill splits inside its frame, and what the disc
 * buttons step to.
 */
#include "views/single_disc_model.h"

#include <algorithm>
#include <cstdint>

#include "md/md_unit.h"
#include "views/time_text.h"

namespace onedisc {

int TimeValue(CDeckUnit& deck, bool md, int kind) {
    // The MD cast is taken only when the caller says the deck is an MD.
    auto* mdDeck = md ? static_cast<CMdUnit*>(&deck) : nullptr;
    switch (kind) {
    case kTimeTotal: return deck.GetTime(0, 0);
    // Remaining recording time exists only on the MD; elsewhere the result is -1, which shows as
    // dashes.
    case kTimeRemain: return mdDeck ? mdDeck->GetMdTime(0, 1) : -1;
    case kTimeElapsed: return deck.GetTime(0, 3);
    case kTimeTrackRemain: return mdDeck ? mdDeck->GetMdTime(0, 4) : deck.GetTime(0, 4);
    default: return -1;
    }
}

TimeDisplay TimeOf(CDeckUnit& deck, bool md, int kind) {
    // A kind the deck cannot show falls back to the total time; for example Remain on a CD
    // displays Total Time.
    if (!TimeKindAvailable(kind, md)) kind = kTimeTotal;
    return {TimeKindLabel(kind), DiscTimeText(TimeValue(deck, md, kind), md)};
}

ProgressParts ProgressOf(int total, int done, int mark, int width) {
    ProgressParts parts;
    if (total <= 0 || width <= 0) return parts;
    parts.bDrawn = true;
    // What the deck reports may run past either end while it counts; the bar stays in its frame.
    auto at = [&](int value) {
        const int64_t v = std::clamp<int64_t>(value, 0, total);
        // The product is taken in 64 bits so that a long total does not overflow: total 3600, done
        // 900 and width 200 give 200*900/3600 = 50.
        return static_cast<int>(static_cast<int64_t>(width) * v / total);
    };
    parts.nBlueEnd = at(done);
    // Red appears only when the mark is beyond what is done; done 900 and mark 1800 with the
    // numbers above give blue up to 50 and red up to 100.
    parts.nRedEnd = done < mark ? at(mark) : parts.nBlueEnd;
    return parts;
}

bool HasDiscPair(int slots) { return slots >= 5; }

bool DiscButtonsEnabled(int playState, int discState) { return playState != kMdRecording && discState >= 0; }

DiscStep OnDiscButton(bool next, int slots, int currentDisc, bool cd, int mdRecState) {
    // A deck with a single slot, or an MD record state above 1, makes the buttons do nothing.
    if (slots <= 1 || mdRecState > 1) return DiscStep::Nothing;
    if (next) {
        // At the last slot Next does nothing; there is no wrap to the first slot.
        if (currentDisc >= slots) return DiscStep::Nothing;
        return cd ? DiscStep::NextDisc : DiscStep::PlayNextDisc;
    }
    if (currentDisc <= 1) return DiscStep::Nothing;
    return cd ? DiscStep::PrevDisc : DiscStep::PlayPrevDisc;
}

void Step(CDeckUnit& deck, DiscStep step) {
    switch (step) {
    case DiscStep::NextDisc: deck.NextDisc(); break;
    case DiscStep::PlayNextDisc: deck.PlayNextDisc(); break;
    case DiscStep::PrevDisc: deck.PrevDisc(); break;
    case DiscStep::PlayPrevDisc: deck.PlayPrevDisc(); break;
    case DiscStep::Nothing: break;
    }
}

}  // namespace onedisc
