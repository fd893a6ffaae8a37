// What the two disc views share: their titles as Unicode, the deck's icon pictures and the box a
// refused disc title shows.
#pragma once

#include <cstdint>
#include <string>

#include <QRect>
#include <QString>

class IDeckHost;

// The disc area of a half of a sub-window (client coordinates), where either disc view sits: above
// the track list, right of the control panel.
QRect DiscAreaOf(const QRect& half);
// A CP932 title as the views show it (empty when it does not convert).
QString DiscViewText(const std::string& cp932);
// "cd", "md" or "pccd": the deck's part of the picture names (disc_icon_cd_normal, ...).
QLatin1String DeckPictureName(uint32_t deckKind);
// The message box of a disc title the deck refused (code), under the program's title.
void ShowDiscTitleError(IDeckHost& host, int code, int playState);
