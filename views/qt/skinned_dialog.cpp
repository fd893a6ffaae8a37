/*
 * Draws frameless dialogs entirely from skin pictures and lets the whole dialog surface move the
 * window. CSkinnedDialog paints a grey ground, a raised two-line frame and a centred title
 * picture. Texts added with AddText let presses through to the dialog, and buttons added with
 * AddButton are CPictureButtons whose click runs a stored function. CPositionSlider is a
 * horizontal slider with a step arrow on each side of a sunken track and a seconds scale. Presses,
 * knob drags and held arrows go through the mdedit::slider gesture object, and the value goes out
 * through onReport when the gesture says so or a run of key presses ends.
 */
#include "views/qt/skinned_dialog.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "shell/qt/qt_skin.h"

using mdedit::slider::Part;

namespace {

// The title picture's top is 10 pixels below the dialog's top.
constexpr int kTitleTop = 10;

QColor Grey(int v) { return QColor(v, v, v); }

// A frame of two lines a side: `tl` the outer and inner colours at the top and left, `br` at the
// bottom and right (raised: light above; sunken: dark above).
void DrawFrame(QPainter& p, const QRect& r, const QColor (&tl)[2], const QColor (&br)[2]) {
    // The outer line first, then the inner line inset one pixel. Index 0 of each pair is the outer
    // colour.
    for (int i = 0; i < 2; ++i) {
        const QRect f = r.adjusted(i, i, -i, -i);
        p.setPen(tl[i]);
        p.drawLine(f.topLeft(), f.topRight());
        p.drawLine(f.topLeft(), f.bottomLeft());
        p.setPen(br[i]);
        p.drawLine(f.bottomLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomRight());
    }
}

void DrawFocus(QPainter& p, const QRect& r) {
    // A dotted one-pixel highlight with no fill, so what lies under it stays visible.
    p.setPen(QPen(QColor::fromRgb(skin::kHighlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

}  // namespace

CPictureButton::CPictureButton(const QString& picture, const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_strPicture(picture) {
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(text);
    // Hover events make the button repaint as the pointer enters and leaves, so the hover picture
    // appears.
    setAttribute(Qt::WA_Hover);
    CSkin& skin = CSkin::Instance();
    // The button is exactly as big as its normal picture.
    setFixedSize(skin.Size(picture + QStringLiteral("_normal")));
    // Disabled and hover pictures are drawn where the skin has them.
    auto has = [&](const char* state) { return QFile::exists(QStringLiteral(":/skin/%1%2.svg").arg(picture, QLatin1String(state))); };
    // Whether the pictures exist in the resources is checked once, at construction.
    m_bHasDisabled = has("_disabled");
    m_bHasHover = has("_hover");
}

void CPictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    CSkin& skin = CSkin::Instance();
    QString state = QStringLiteral("_normal");
    // Disabled comes before pressed, then hover, then normal. A disabled button without a disabled
    // picture shows its normal picture.
    if (!isEnabled() && m_bHasDisabled) state = QStringLiteral("_disabled");
    else if (isDown()) state = QStringLiteral("_pressed");
    else if (underMouse() && m_bHasHover) state = QStringLiteral("_hover");
    p.drawPixmap(0, 0, skin.Pixmap(m_strPicture + state, devicePixelRatioF()));
    // The focus rectangle is drawn inside the picture's edges.
    if (hasFocus()) DrawFocus(p, rect().adjusted(2, 2, -3, -3));
}

// Without a window frame there is no caption; mousePressEvent moves the dialog instead.
CSkinnedDialog::CSkinnedDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setFont(CSkin::Font(16));
}

void CSkinnedDialog::SetTitlePicture(const QString& picture) {
    m_strTitle = picture;
    update();
}

QRect CSkinnedDialog::TitleRect() const {
    // With no title picture the rectangle is empty and painting skips the title.
    if (m_strTitle.isEmpty()) return {};
    const QSize s = CSkin::Instance().Size(m_strTitle);
    // Centred horizontally. Example: a 300-wide dialog with a 120-wide picture puts it at x 90, y
    // 10.
    return QRect(QPoint((width() - s.width()) / 2, kTitleTop), s);
}

QLabel* CSkinnedDialog::AddText(const QString& text, const QRect& box, Qt::Alignment align) {
    auto* label = new QLabel(text, this);
    // Plain text, so markup characters show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setFont(CSkin::Font(16));
    label->setAlignment(align);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(pal);
    label->setGeometry(box);
    // A press on a text is a press on the dialog: it moves it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

CPictureButton* CSkinnedDialog::AddButton(const QString& picture, const QString& text, QPoint pos,
                                          std::function<void()> run) {
    auto* b = new CPictureButton(picture, text, this);
    b->move(pos);
    // The function is moved into the slot and runs on every click.
    connect(b, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
    return b;
}

void CSkinnedDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(skin::kDialog));
    // Raised: white and light grey above and to the left, darker greys below and to the right.
    DrawFrame(p, rect().adjusted(0, 0, -1, -1), {Qt::white, Grey(226)}, {Grey(128), Grey(160)});
    if (!m_strTitle.isEmpty()) p.drawPixmap(TitleRect().topLeft(), CSkin::Instance().Pixmap(m_strTitle, devicePixelRatioF()));
}

void CSkinnedDialog::mousePressEvent(QMouseEvent* e) {
    // Other buttons go to QDialog.
    if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
    // The whole surface is the caption: the window manager moves the window where it can
    // (Wayland allows nothing else); otherwise the dialog follows the pointer by hand.
    if (windowHandle() && windowHandle()->startSystemMove()) return;
    m_bDragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void CSkinnedDialog::mouseMoveEvent(QMouseEvent* e) {
    // The dialog moves only while the left button stays down after a manual start.
    if (m_bDragging && (e->buttons() & Qt::LeftButton)) move(e->globalPosition().toPoint() - m_dragOffset);
}

void CSkinnedDialog::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing the left button ends the manual move; QDialog still sees every release.
    if (e->button() == Qt::LeftButton) m_bDragging = false;
    QDialog::mouseReleaseEvent(e);
}

// ---------------------------------------------------------------------------------------------

CPositionSlider::CPositionSlider(Scale scale, const QString& accessibleName, QWidget* parent)
    : QAbstractSlider(parent), m_scale(scale) {
    // The range comes from mdedit::slider, and the page step of 10 matches Page Up and Page Down
    // in keyPressEvent.
    setRange(mdedit::slider::kMin, mdedit::slider::kMax);
    setValue(0);
    setSingleStep(1);
    setPageStep(10);
    setOrientation(Qt::Horizontal);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(accessibleName);
    setFont(CSkin::Font(14));
    // The height runs to the track's bottom plus 12 rows for ticks below the track, or plus 4
    // otherwise.
    const int height = TrackRect().bottom() + 1 + (scale == Scale::TicksBelow ? 12 : 4);
    // Room right of the step-up arrow for the scale's "sec".
    const int labelRoom = scale == Scale::TicksBelow ? 0 : 24;
    // The width is both arrows, the knob, the track's extra length and, for labelled scales, 24
    // pixels for "sec".
    setFixedSize(kArrowWidth + kKnobWidth + mdedit::slider::kTrackExtra + kArrowWidth + labelRoom, height);
    m_repeat.setInterval(mdedit::slider::kRepeatEveryMs);
    connect(&m_repeat, &QTimer::timeout, this, [this] { OnRepeat(); });
}

QRect CPositionSlider::TrackRect() const {
    // Ticks below need no room above, so the track starts at 0. Labelled scales leave 32 or 22
    // rows above it for the ticks and numbers.
    const int top = m_scale == Scale::TicksBelow ? 0 : m_scale == Scale::LabelsHigh ? 32 : 22;
    return QRect(kArrowWidth, top, kKnobWidth + mdedit::slider::kTrackExtra, kTrackHeight);
}

// Moves the slider so that its track's top-left lands at (x, y) in the parent.
void CPositionSlider::PlaceTrack(int x, int y) { move(x - TrackRect().left(), y - TrackRect().top()); }

bool CPositionSlider::SetPosition(int v) {
    // The value is clamped and never reported. True means it was already there, false means it
    // moved.
    v = mdedit::slider::Clamp(v);
    if (v == value()) return true;
    setValue(v);
    update();
    return false;
}

void CPositionSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    const QRect t = TrackRect();
    // The sunken track.
    p.fillRect(t, Grey(140));
    DrawFrame(p, t, {Grey(115), Qt::black}, {Qt::white, Grey(222)});

    // The seconds scale.
    const int middle = t.left() + mdedit::slider::KnobLeft(0) + kKnobWidth / 2;
    p.setPen(isEnabled() ? Qt::black : Grey(128));
    p.setFont(font());
    for (int i = 0; i < mdedit::slider::kTicks; ++i) {
        const int x = middle + mdedit::slider::kTickOffsets[i];
        // The middle tick, second 0, is twice as long as the others.
        const int len = i == mdedit::slider::kTicks / 2 ? 8 : 4;
        if (m_scale == Scale::TicksBelow) {
            p.drawLine(x, t.bottom() + 3, x, t.bottom() + 2 + len);
            continue;
        }
        p.drawLine(x, t.top() - 2 - len, x, t.top() - 3);
        // Seconds count from the middle tick: i = kTicks / 2 is 0, and ticks to its left are
        // negative. Only even seconds are labelled.
        const int seconds = i - mdedit::slider::kTicks / 2;
        if (seconds % 2 != 0) continue;
        const int labelTop = t.top() - (m_scale == Scale::LabelsHigh ? 30 : 20);
        const QRect box(x - 8, labelTop, 18, 12);
        p.drawText(box, Qt::AlignCenter, QString::asprintf("%01d", seconds));
        // "sec" follows the last label, so it appears only when the last tick's second is even.
        if (i == mdedit::slider::kTicks - 1)
            p.drawText(QRect(box.right() + 1, labelTop, 20, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("sec"));
    }

    auto state = [&](Part part) {
        // Disabled comes first, then the part the gesture holds, then the hovered part.
        if (!isEnabled()) return QStringLiteral("_disabled");
        if (m_gesture.Held() == part) return QStringLiteral("_pressed");
        if (m_hover == part) return QStringLiteral("_hover");
        return QStringLiteral("_normal");
    };
    CSkin& skin = CSkin::Instance();
    p.drawPixmap(t.left() + mdedit::slider::KnobLeft(value()), t.top(),
                 skin.Pixmap(QStringLiteral("dialog_knob") + state(Part::Knob), dpr));
    p.drawPixmap(0, t.top(), skin.Pixmap(QStringLiteral("dialog_down") + state(Part::StepDown), dpr));
    p.drawPixmap(t.right() + 1, t.top(), skin.Pixmap(QStringLiteral("dialog_up") + state(Part::StepUp), dpr));
    if (hasFocus()) DrawFocus(p, t.adjusted(-2, -2, 1, 1));
}

void CPositionSlider::mousePressEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    const int y = pos.y();
    Part part = Part::None;
    // Only a left press inside the track's rows is hit-tested against the knob, the arrows and the
    // track.
    if (e->button() == Qt::LeftButton && y >= TrackRect().top() && y <= TrackRect().bottom())
        part = mdedit::slider::HitTest(TrackX(pos), value(), kKnobWidth, kArrowWidth);
    if (part == Part::None) {
        // Not the slider's: the dialog takes it (a drag of its surface).
        e->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Press gives the new value and says whether it is to be reported at once.
    const bool report = m_gesture.Press(part, value(), TrackX(pos));
    setValue(m_gesture.Value());
    if (part == Part::StepUp || part == Part::StepDown) {
        // Held arrows repeat. OnRepeat asks the gesture for the value by how long the arrow has
        // been held.
        m_held.start();
        m_repeat.start();
    }
    update();
    if (report) Report();
}

void CPositionSlider::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // A dragged knob follows the pointer but is reported only when the gesture's release says so.
    if (m_gesture.Held() == Part::Knob) {
        m_gesture.Move(TrackX(pos));
        setValue(m_gesture.Value());
        update();
        return;
    }
    const bool inRow = pos.y() >= TrackRect().top() && pos.y() <= TrackRect().bottom();
    // The hovered part is tracked only in the track's rows.
    const Part hover = inRow ? mdedit::slider::HitTest(TrackX(pos), value(), kKnobWidth, kArrowWidth) : Part::None;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
    // Moves that are not knob drags go on to the parent as well.
    e->ignore();
}

void CPositionSlider::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Any release of the left button ends the arrow repeat.
    m_repeat.stop();
    const bool held = m_gesture.Held() != Part::None;
    const bool report = m_gesture.Release();
    update();
    if (report) Report();
    // A release that ends no gesture of the slider is passed on to the dialog.
    if (!held) e->ignore();
}

void CPositionSlider::leaveEvent(QEvent*) {
    m_hover = Part::None;
    update();
}

void CPositionSlider::OnRepeat() {
    // Milliseconds since the arrow was pressed.
    m_gesture.Hold(static_cast<int>(m_held.elapsed()));
    if (m_gesture.Value() != value()) {
        setValue(m_gesture.Value());
        update();
    }
}

void CPositionSlider::keyPressEvent(QKeyEvent* e) {
    int v = value();
    switch (e->key()) {
    // Arrows step by 1 and Page keys by 10; Home and End go to the ends. The result is clamped, so
    // at the minimum a Left changes nothing and reports nothing.
    case Qt::Key_Left: case Qt::Key_Down: v -= 1; break;
    case Qt::Key_Right: case Qt::Key_Up: v += 1; break;
    case Qt::Key_PageDown: v -= 10; break;
    case Qt::Key_PageUp: v += 10; break;
    case Qt::Key_Home: v = mdedit::slider::kMin; break;
    case Qt::Key_End: v = mdedit::slider::kMax; break;
    default:
        e->ignore();  // Enter, Escape and Tab are the dialog's
        return;
    }
    v = mdedit::slider::Clamp(v);
    if (v != value()) {
        setValue(v);
        update();
        // The change is reported on the key's release, not on each press.
        m_bKeyPending = true;
    }
}

void CPositionSlider::keyReleaseEvent(QKeyEvent* e) {
    // A key held down repeats; the deck hears where it stopped.
    if (e->isAutoRepeat() || !m_bKeyPending) return QAbstractSlider::keyReleaseEvent(e);
    m_bKeyPending = false;
    Report();
}

void CPositionSlider::Report() {
    // Nothing is reported while onReport is empty.
    if (onReport) onReport(value());
}
