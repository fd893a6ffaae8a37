/*
 * Shared helpers for the two disc views: their area in a half, titles converted from CP932, the
 * picture-name part for each deck, and the message box for a refused title.
 */
#include "views/qt/disc_view_common.h"

#include "resources/strings.h"
#include "text/cp932.h"
#include "units/deck_host.h"
#include "views/disc_list_model.h"

// The area starts 58 pixels in from the half's left and 38 down, ends 13 short of the half's right
// edge, and is 100 high. For example, a half at x 0 that is 400 wide gives x 58 and width
// 400-13-58 = 329.
QRect DiscAreaOf(const QRect& half) {
    const int left = half.x() + 58;
    return QRect(left, half.y() + 38, half.x() + half.width() - 13 - left, 100);
}

QString DiscViewText(const std::string& cp932) {
    std::string utf8;
    if (!Cp932ToUtf8(cp932, utf8, nullptr)) utf8.clear();
    return QString::fromStdString(utf8);
}

QLatin1String DeckPictureName(uint32_t deckKind) {
    switch (deckKind) {
    case kKindMd: return QLatin1String("md");
    case kKindPcCd: return QLatin1String("pccd");
    default: return QLatin1String("cd");
    }
}

void ShowDiscTitleError(IDeckHost& host, int code, int playState) {
    MessageBoxRequest box;
    box.strText = disclist::TitleErrorText(code, playState);
    box.strCaption = str::kAppName;
    box.icon = MbIcon::Exclamation;
    box.modality = MbModality::System;
    host.MessageBox(box);
}
