/*
 * Builds and runs a deck's caption-less sub-window. The constructor sizes the window, reads its
 * stored place and view-mode words from settings, moves the place to a default when no current
 * screen would show it, and leaves the window hidden. CreateViews later creates each half's views
 * once, picks the disc list or the single disc for each half, and lays them out; resizeEvent snaps
 * the height and places the views again. The views call back through IDiscViewsHost, which maps a
 * sender widget to its half and changes that half's word in m_words, which SaveSettings writes
 * out. The pointer handlers act as caption, close button and resize grip, using the window
 * system's move and resize when it grants them and following the pointer through m_drag when it
 * does not.
 */
#include "views/qt/disc_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "md/md_unit.h"
#include "platform/settings.h"
#include "shell/core_gate.h"
#include "shell/main_bar_model.h"
#include "shell/qt/qt_skin.h"
#include "units/deck_document.h"
#include "views/stop_recording.h"
#include "views/view_hints.h"

namespace {

QRect ToQRect(const WinRect& r) { return QRect(r.x, r.y, r.width, r.height); }
WinRect ToWinRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// The ratio of the device the painter draws on (a screen's backing store, or an image rendered at
// another scale), so that pictures are drawn at its pixels.
qreal PaintRatio(QPainter& p) {
    // A painter on a widget reports the real target through its paint engine; without an engine
    // the painter's own device is used, and with neither the ratio is taken as 1.
    QPaintDevice* device = p.paintEngine() ? p.paintEngine()->paintDevice() : p.device();
    return device ? device->devicePixelRatio() : 1.0;
}

// A frame picture stretched to `target`: corners as drawn, edges along their length, so that
// lines stay one pixel wide at any size.
void DrawNineSlice(QPainter& p, const QRect& target, const QPixmap& pm, const QMargins& m) {
    // A missing picture or an empty target draws nothing.
    if (pm.isNull() || target.isEmpty()) return;
    // Source rectangles are in device pixels, so the logical cut lines are multiplied by the
    // picture's ratio d. For a 2x picture 20 logical pixels wide with 3-pixel margins, the right
    // corner starts at (20-3)*2 = 34.
    const qreal d = pm.devicePixelRatio();
    const QSizeF s = pm.deviceIndependentSize();
    // There are four cut lines per axis: the target's edges and those edges moved inward by the
    // margins. The source uses the same margins on the picture's logical size, so the corners keep
    // their size and only the middle stretches.
    const qreal tx[] = {qreal(target.left()), qreal(target.left() + m.left()), qreal(target.x() + target.width() - m.right()),
                        qreal(target.x() + target.width())};
    const qreal ty[] = {qreal(target.top()), qreal(target.top() + m.top()), qreal(target.y() + target.height() - m.bottom()),
                        qreal(target.y() + target.height())};
    const qreal sx[] = {0, qreal(m.left()), s.width() - m.right(), s.width()};
    const qreal sy[] = {0, qreal(m.top()), s.height() - m.bottom(), s.height()};
    // i walks the columns and j the rows of the nine cells.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const QRectF t(tx[i], ty[j], tx[i + 1] - tx[i], ty[j + 1] - ty[j]);
            const QRectF src(sx[i] * d, sy[j] * d, (sx[i + 1] - sx[i]) * d, (sy[j + 1] - sy[j]) * d);
            // A cell is skipped when its width or height is zero or negative, for example the
            // middle column of a target narrower than both margins together.
            if (t.width() > 0 && t.height() > 0 && src.width() > 0 && src.height() > 0) p.drawPixmap(t, pm, src);
        }
}

// Builds the skin picture name from an artwork number, so 7 gives "discwin_7".
QString ArtworkName(int id) { return QStringLiteral("discwin_%1").arg(id); }

constexpr int kTrackHeaderBand = 12;  // the track frame's header above the list

}  // namespace

// The window is a frameless top-level window owned by `owner`; its place and words are read here,
// before it is ever shown.
CDiscWin::CDiscWin(SubWindow which, const QString& title, uint32_t kind, const CViewContext& ctx, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint),
      m_which(which),
      m_nKind(kind),
      m_nPlaceKind(SubWindowKindOf(which)),
      m_ctx(ctx) {
    setWindowTitle(title);
    setAccessibleName(title);
    setMouseTracking(true);
    setMinimumSize(MinWindowWidth(m_nPlaceKind), kMinWindowHeight);
    // The creation size is applied first, and ApplyPlace then sets the size again from the place
    // read back.
    const WinRect created = CreationRect(m_nPlaceKind);
    resize(created.width, created.height);
    SubWindowState state = LoadSubWindowState(ctx.settings, m_nPlaceKind);
    // The stored words seed both halves; CreateViews later passes each one through
    // StartingViewMode.
    m_words = {state.words[0], state.words[1]};
    // A place on a screen that is no longer there would leave the window out of reach.
    std::vector<WinRect> screens;
    for (const QScreen* s : QGuiApplication::screens()) screens.push_back(ToWinRect(s->geometry()));
    // When Qt reports no screens the check is skipped and the stored place is kept as it is.
    if (!screens.empty() && !PlaceIsReachable(state.place, screens)) state.place = DefaultWindowPosition(m_nPlaceKind);
    ApplyPlace(state.place);
    hide();
}

void CDiscWin::ApplyPlace(const WinRect& place) {
    move(place.x, place.y);
    // The width is raised to the minimum and the height snapped onto whole track rows, so a place
    // saved at an odd size comes back corrected.
    resize(std::max(place.width, minimumWidth()), SnappedWindowHeight(place.height));
}

// Maps a deck kind to the document's unit. The PC-CD unit is a pointer that may be null, and any
// other kind gives null, so callers check the result.
CDeckUnit* CDiscWin::DeckOf(uint32_t deckKind) const {
    CDeckDocument& doc = m_ctx.doc;
    switch (deckKind) {
    case kKindCd: return &doc.Cd();
    case kKindMd: return &doc.Md();
    case kKindPcCd: return doc.PcCd();
    default: return nullptr;
    }
}

void CDiscWin::CreateViews(uint32_t deckKind) {
    // m_deck[0] is nonzero once the views exist, so a later call does nothing; a call with
    // deckKind 0 leaves the guard open.
    if (m_deck[0] != 0) return;  // once
    m_deck[0] = deckKind;
    // A combined window always has the MD in its right half, whatever deckKind is.
    if (IsCombined()) m_deck[1] = kKindMd;
    for (int h = 0; h < HalfCount(); ++h) {
        CDeckUnit* deck = DeckOf(m_deck[h]);
        // A deck that does not exist counts as holding one disc. The disc count and whether the
        // deck is the MD decide the half's starting view mode.
        m_discs[h] = deck ? deck->GetSlotCount() : 1;
        m_words[h] = StartingViewMode(m_nPlaceKind, m_words[h], m_deck[h] == kKindMd, m_discs[h]);
        DeckViews& v = m_views[h];
        v = CreateDeckViews(m_ctx, m_deck[h], this);
        // Only the title bits of the word are passed to the views.
        SetDeckViewMode(v, m_words[h] & kModeTitleMask, nullptr);
        ShowDiscView(h);
        if (v.trackList) v.trackList->show();
        if (v.panel) v.panel->show();
    }
    // Layout runs once after all halves exist, because HalfRect splits the window according to
    // IsCombined.
    LayOut();
}

void CDiscWin::ShowDiscView(int half) {
    const DeckViews& v = m_views[half];
    // The word and the disc count choose the view. The other view is hidden first, and the shown
    // one takes focus only while the window is visible, so a hidden window moves no focus.
    const bool list = ChooseDiscView(m_words[half], m_discs[half]) == DiscViewChoice::List;
    QWidget* shown = list ? v.discList : v.singleDisc;
    QWidget* hidden = list ? v.singleDisc : v.discList;
    if (hidden) hidden->hide();
    SetDeckDiscListShown(v, list);
    if (shown) {
        shown->show();
        if (isVisible()) shown->setFocus(Qt::OtherFocusReason);
    }
}

void CDiscWin::SaveSettings(ISettings& settings) const {
    SubWindowState s;
    // The current geometry is stored together with both words, whether or not the window is
    // combined.
    s.place = ToWinRect(geometry());
    s.words[0] = m_words[0];
    s.words[1] = m_words[1];
    SaveSubWindowState(settings, m_nPlaceKind, s);
}

void CDiscWin::Nudge() {
    // The net size is unchanged; the two resizes give resizeEvent, which runs LayOut, a size
    // change to act on.
    resize(width() + 1, height());
    resize(width() - 1, height());
}

int CDiscWin::HalfOf(const QWidget* view) const {
    for (int h = 0; h < HalfCount(); ++h)
        if (m_views[h].Has(view)) return h;
    // -1 means the widget belongs to no half; callers then fall back to half 0 or give up.
    return -1;
}

QRect CDiscWin::HalfRect(int half) const {
    // The halves are computed from the current client area on each call. Any half other than 1
    // means the left half, which is the only one a single window has.
    const WindowHalves halves = SplitHalves({0, 0, width(), height()}, IsCombined());
    return ToQRect(half == 1 ? halves.right : halves.left);
}

void CDiscWin::ViewModeChanged(const QWidget* sender, uint32_t mode) {
    int h = HalfOf(sender);
    // A sender that belongs to no half still changes half 0.
    if (h < 0) h = 0;
    SetDeckViewMode(m_views[h], mode & kModeTitleMask, sender);
    // The word keeps the new title mode so SaveSettings stores it. Only the mode label is
    // repainted, since that is the only part of the window that shows the mode.
    m_words[h] = WithTitleMode(m_words[h], mode);
    update(ModeLabelRect());
}

void CDiscWin::ToggleDiscView(const QWidget* from) {
    // A null or unknown widget toggles the left half. The flipped choice lives in the word, so it
    // is saved with the window.
    int h = from ? HalfOf(from) : 0;
    if (h < 0) h = 0;
    m_words[h] = ToggledDiscView(m_words[h]);
    ShowDiscView(h);
    // The whole half repaints because its disc frame picture depends on the list or single choice.
    update(HalfRect(h));
}

void CDiscWin::SelectAllTracks(const QWidget* sender) {
    const int h = HalfOf(sender);
    // Only the half's own disc list or single-disc view may ask; any other widget, even one from
    // the same half, is ignored.
    if (h < 0 || !sender || (sender != m_views[h].discList && sender != m_views[h].singleDisc)) return;
    SelectAllDeckTracks(m_views[h]);
}

int CDiscWin::PrintLabel() {
    if (!KindShowsMd(m_nPlaceKind)) return -1;
    // The MD sits in half 1 of a combined window and in half 0 of an MD-only window; a half
    // without views gives -1.
    const int h = IsCombined() ? 1 : 0;
    if (m_deck[h] != kKindMd || !m_views[h]) return -1;
    int r = -1;
    const int kind = ExportTitleKind(m_words[h]);
    // r stays -1 unless the gated call sets it. The label's title kind comes from the half's word.
    m_ctx.gate.Run([&] { r = m_ctx.doc.Md().PrintDiscLabel(kind); });
    return r;
}

int CDiscWin::ExportCsv(uint32_t unitKind) {
    for (int h = 0; h < HalfCount(); ++h) {
        // The first half that shows the requested deck and has views answers.
        if (m_deck[h] != unitKind || !m_views[h]) continue;
        int r = -1;
        m_ctx.gate.Run([&] {
            // Only the MD export takes a title kind from the word; the CD and PC-CD exports pass
            // 0. A PC-CD unit that is gone from the document leaves r at -1.
            if (unitKind == kKindMd) r = m_ctx.doc.Md().ExportTrackList(ExportTitleKind(m_words[h]));
            else if (unitKind == kKindCd) r = m_ctx.doc.Cd().ExportTrackList(0);
            else if (unitKind == kKindPcCd && m_ctx.doc.PcCd()) r = m_ctx.doc.PcCd()->ExportTrackList(0);
        });
        return r;
    }
    return -1;
}

void CDiscWin::OnCommand(int id) {
    // Any other command id is ignored.
    if (id == kCmdClose) hide();
}

void CDiscWin::Broadcast(uint32_t code, uint32_t detail) {
    // The hint goes to all views under kNoSender.
    m_ctx.hints.UpdateAllViews(kNoSender, CUpdateHint{code, detail});
}

// ---- Sizing

void CDiscWin::resizeEvent(QResizeEvent*) {
    // The height always shows whole rows of the track list. A size the window system gives that
    // is off the rows is put right once (not again from inside the correction).
    const int snapped = SnappedWindowHeight(height());
    if (snapped != height() && !m_bSnapping) {
        m_bSnapping = true;
        resize(width(), snapped);
        m_bSnapping = false;
    }
    // When a snap happens, LayOut runs twice: once in the nested resize event of the snapped size
    // and once here, both using the current size.
    LayOut();
}

void CDiscWin::LayOut() {
    for (int h = 0; h < HalfCount(); ++h)
        if (m_views[h]) PlaceDeckViews(m_views[h], HalfRect(h));
    update();
}

QRect CDiscWin::ModeLabelRect() const {
    const WinRect close = CloseButtonRect(width());
    // The label is 36 pixels wide, ends 6 pixels left of the close button and is as tall as the
    // button. A close button at x 500 gives a label from x 458 to 494.
    return QRect(close.x - 6 - 36, close.y, 36, kCloseButtonSize);
}

// ---- Painting

void CDiscWin::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = PaintRatio(p);
    CSkin& skin = CSkin::Instance();
    p.fillRect(rect(), QColor::fromRgb(skin::kPanel));

    const QPixmap title = skin.Pixmap(QStringLiteral("discwin_176"), dpr);
    // The title picture is right-aligned at the top, using its own logical width.
    p.drawPixmap(width() - qRound(title.deviceIndependentSize().width()), 0, title);

    const SubWindowKind* kind = FindSubWindowKind(m_nPlaceKind);
    for (int h = 0; h < HalfCount(); ++h) {
        const QRect half = HalfRect(h);
        // A half's artwork number comes from the sub-window kind table; 0, or no kind found, draws
        // nothing.
        const int art = kind ? kind->artwork[static_cast<size_t>(h)] : 0;
        if (art) p.drawPixmap(half.x() + 55, 10, skin.Pixmap(ArtworkName(art), dpr));
        const WinRect wh = ToWinRect(half);
        // The disc frame lies 2 pixels outside the disc area on each side. Its picture differs
        // between the list and single-disc views.
        const QRect disc = ToQRect(DiscAreaRect(wh)).adjusted(-2, -2, 2, 2);
        const bool list = ChooseDiscView(m_words[h], m_discs[h]) == DiscViewChoice::List;
        DrawNineSlice(p, disc, skin.Pixmap(list ? QStringLiteral("discwin_283") : QStringLiteral("discwin_284"), dpr),
                      QMargins(3, 3, 3, 3));
        const QRect tracks = ToQRect(TrackListRect(wh));
        // The track frame runs from (half.x + 56, 140) to 2 pixels past the track list's
        // bottom-right corner. Its top margin of kTrackHeaderBand keeps the header band from
        // stretching vertically.
        const QRect track(QPoint(half.x() + 56, 140), QPoint(tracks.right() + 2, tracks.bottom() + 2));
        DrawNineSlice(p, track, skin.Pixmap(QStringLiteral("discwin_285"), dpr), QMargins(3, kTrackHeaderBand, 3, 3));
    }

    if (KindShowsMd(m_nPlaceKind)) {
        // The MD list's title mode.
        const QRect label = ModeLabelRect();
        p.fillRect(label, QColor(52, 52, 52));
        // The label reads kana only when the MD half's title bits are kana; otherwise the dark box
        // stays empty.
        if ((m_words[IsCombined() ? 1 : 0] & kModeTitleMask) == kModeKana) {
            p.setPen(Qt::white);
            p.setFont(CSkin::Font(12));
            p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("カナ"));
        }
    }

    // The pressed picture shows only while a close press is held with the pointer on the button;
    // the hot one shows only when no drag is running.
    const bool pressed = m_drag == Drag::Close && m_bCloseInside;
    const bool hot = m_drag == Drag::None && m_bCloseHot;
    const QString close = pressed ? QStringLiteral("discwin_close_pressed")
                          : hot   ? QStringLiteral("discwin_close_hot")
                                  : QStringLiteral("discwin_close_normal");
    p.drawPixmap(ToQRect(CloseButtonRect(width())).topLeft(), skin.Pixmap(close, dpr));
    p.drawPixmap(ToQRect(ResizeGripRect(width(), height())).topLeft(), skin.Pixmap(QStringLiteral("discwin_286"), dpr));
    // Without a caption the window's edge is drawn, so that it stands apart from what lies behind.
    p.setPen(QColor::fromRgb(skin::kSeparator));
    // The half-pixel offsets put the one-pixel line on the window's outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

// ---- The pointer

void CDiscWin::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    switch (m_drag) {
    // A manual move keeps the press point under the pointer, since m_dragOffset is the global
    // press position minus the window's position.
    case Drag::Move: move(e->globalPosition().toPoint() - m_dragOffset); return;
    // A manual resize adds back the press point's distance from the bottom-right corner. For
    // example, pressed at (396,296) in a 400x300 window, a pointer at (420,310) gives 424x314,
    // which resizeEvent then snaps.
    case Drag::Resize: resize(QSize(pos.x(), pos.y()) + QSize(m_dragOffset.x(), m_dragOffset.y())); return;
    case Drag::Close: {
        // While a close press is held, only a change between inside and outside the button
        // repaints it, and only the button's rectangle repaints.
        const bool inside = ToQRect(CloseButtonRect(width())).contains(pos);
        if (inside != m_bCloseInside) {
            m_bCloseInside = inside;
            update(ToQRect(CloseButtonRect(width())));
        }
        return;
    }
    case Drag::None: break;
    }
    // With no drag running, the pointer sets the close button's hover state and shows the diagonal
    // cursor over the grip.
    const bool hot = ToQRect(CloseButtonRect(width())).contains(pos);
    if (hot != m_bCloseHot) {
        m_bCloseHot = hot;
        update(ToQRect(CloseButtonRect(width())));
    }
    setCursor(ToQRect(ResizeGripRect(width(), height())).contains(pos) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

void CDiscWin::leaveEvent(QEvent*) {
    // The hover state is cleared on leaving, since no further move event arrives to clear it.
    if (m_bCloseHot) {
        m_bCloseHot = false;
        update(ToQRect(CloseButtonRect(width())));
    }
}

void CDiscWin::mousePressEvent(QMouseEvent* e) {
    // Only the left button counts, and a press during a manual drag is ignored.
    if (e->button() != Qt::LeftButton || m_drag != Drag::None) return;
    const QPoint pos = e->position().toPoint();
    if (ToQRect(CloseButtonRect(width())).contains(pos)) {
        PressClose();
        return;
    }
    if (ToQRect(ResizeGripRect(width(), height())).contains(pos)) {
        QWindow* w = windowHandle();
        // The window system's resize is tried first. Only without a window handle, or when it is
        // refused, does the window follow the pointer itself, storing the size minus the press
        // point.
        if (!w || !w->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) {
            m_drag = Drag::Resize;
            m_dragOffset = QPoint(width() - pos.x(), height() - pos.y());
        }
        return;
    }
    // Anywhere else the window is taken to be moved, as if by a caption; the window's decks drop
    // their selections.
    if (MoveDropsSelections(m_nPlaceKind))
        for (int h = 0; h < HalfCount(); ++h)
            if (m_deck[h]) Broadcast(m_deck[h] | kHintMoveDropSelections, kHintCloseDetail);
    // The hints go out before the move starts, whether the system move or the manual one is used.
    QWindow* w = windowHandle();
    // As with resizing, the system move is tried first, and the manual move is the fallback.
    if (!w || !w->startSystemMove()) {
        m_drag = Drag::Move;
        m_dragOffset = e->globalPosition().toPoint() - QWidget::pos();
    }
}

void CDiscWin::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const Drag drag = m_drag;
    // Every left release clears m_drag, which ends a manual move or resize; only a close press
    // goes further.
    m_drag = Drag::None;
    if (drag != Drag::Close) return;
    const bool inside = ToQRect(CloseButtonRect(width())).contains(e->position().toPoint());
    m_bCloseInside = false;
    // After release the button shows hot if the pointer is still over it.
    m_bCloseHot = inside;
    update(ToQRect(CloseButtonRect(width())));
    // Releasing over the button closes the window. Releasing elsewhere broadcasts the closed hint
    // but does not hide the window.
    if (inside) Closed();
    else Broadcast(kHintMdWindowClosed, kHintCloseDetail);
}

void CDiscWin::PressClose() {
    // While a registration waits and the MD records, closing asks first; Yes stops the MD and
    // closes at once, No leaves everything as it was.
    bool asked = false, go = true;
    m_ctx.gate.Run([&] {
        CMdUnit& md = m_ctx.doc.Md();
        // The question is asked only when StopRecordingQuestion returns a value for the pending
        // registration and the MD state, both read inside the gate.
        asked = StopRecordingQuestion(md.HasPendingRegistration(), md.GetState()).has_value();
        if (asked)
            go = ConfirmStopRecording(md.HasPendingRegistration(), md.GetState(),
                                      [this](const MessageBoxRequest& b) { return m_ctx.host.MessageBox(b); },
                                      [&md] { md.Transport(kKeyStop); });
    });
    // When the question was asked, Yes closes at once and No does nothing, and the button never
    // shows pressed. Otherwise the button stays pressed until the release.
    if (asked) {
        if (go) Closed();
        return;
    }
    m_drag = Drag::Close;
    m_bCloseInside = true;
    update(ToQRect(CloseButtonRect(width())));
}

void CDiscWin::Closed() {
    // The hide is queued, so it runs from the event loop after the current handler and gate call
    // have returned. The hint goes out immediately, before the window is hidden.
    QMetaObject::invokeMethod(this, [this] { OnCommand(kCmdClose); }, Qt::QueuedConnection);
    Broadcast(kHintMdWindowClosed, kHintCloseDetail);
}
