// What every view of a sub-window is handed when it is created: the document with its decks, the
// broadcast of update hints between the views, the gate every gesture passes on its way into the
// core, the host (message boxes, timers, the sub-windows) and the program's settings.
//
// A view of a deck is built as   CSomeView(const CViewContext& ctx, uint32_t deckKind, QWidget* parent)
// and places itself inside the half of the window it belongs to with   Place(const QRect& half).
// It subscribes to ctx.hints for its lifetime and runs every deck call of a gesture through
// ctx.gate.Run(...).
#pragma once

#include <cstdint>

class CCoreGate;
class CDeckDocument;
class CViewHints;
class IDeckHost;
class ISettings;

struct CViewContext {
    CDeckDocument& doc;
    CViewHints& hints;
    CCoreGate& gate;
    IDeckHost& host;
    ISettings& settings;
};
