/*
 * Builds the deck's modeless notice windows and keeps at most one window in each slot.
 * CNoticeWindow places a plain-text label at a given point and grows past the requested size so
 * the text and an optional centred OK button fit. It then centres itself on the primary screen.
 * Each subclass only picks the caption, text and geometry. CNoticeWindows holds the windows
 * through QPointer, so a window deleted after closing reads as null, and each Show call first
 * closes the window already in its slot, except for a text-full window that is still open.
 */
#include "views/qt/notice_windows.h"

#include <algorithm>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "resources/strings.h"
#include "shell/qt/qt_skin.h"

namespace {

// Size of every OK button; the button is centred on the window's final width.
constexpr QSize kOkSize(100, 24);

}  // namespace

// The close button appears only with OK; Qt::Widget is zero, so a window without OK adds no hint.
CNoticeWindow::CNoticeWindow(const QString& caption, const QString& text, QPoint textAt, QSize size, QPoint okAt,
                             bool withOk)
    : QDialog(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | (withOk ? Qt::WindowCloseButtonHint : Qt::Widget)) {
    // Closing deletes the window, which is what turns the owner's QPointer null.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(caption);
    setAccessibleName(caption);
    m_pText = new QLabel(text, this);
    m_pText->setObjectName(QStringLiteral("text"));
    // Plain text, so a text with '<' or '&' shows as it is.
    m_pText->setTextFormat(Qt::PlainText);
    m_pText->setFont(CSkin::Font(14));
    QPalette pal = m_pText->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    m_pText->setPalette(pal);
    // Sized first so that the geometry below holds the text's real extent.
    m_pText->adjustSize();
    m_pText->move(textAt);
    // The window holds its whole text: a text wider than the window would be cut off.
    int w = std::max(size.width(), m_pText->geometry().right() + 12);
    int h = size.height();
    if (withOk) {
        // OK sits at okAt's height unless the text reaches lower; then it goes 8 pixels below the
        // text.
        const int okY = std::max(okAt.y(), m_pText->geometry().bottom() + 8);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        // okAt's x is not used: a width of 250 puts the button at (250 - 100) / 2 = 75.
        ok->setGeometry(QRect(QPoint((w - kOkSize.width()) / 2, okY), kOkSize));
        ok->setDefault(true);
        // Goes through Close so that m_bOpen drops before the window closes.
        connect(ok, &QPushButton::clicked, this, [this] { Close(); });
        h = std::max(h, ok->geometry().bottom() + 12);
    } else {
        h = std::max(h, m_pText->geometry().bottom() + 10);
    }
    // Fixed, so the user cannot resize the window.
    setFixedSize(w, h);
    // Centred on the primary screen's available area; with no screen the window keeps Qt's
    // placement.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

QString CNoticeWindow::Text() const { return m_pText->text(); }

// closeEvent clears the flag as well, so both OK and the title bar's close leave IsOpen false.
void CNoticeWindow::Close() {
    m_bOpen = false;
    close();
}

// A flat grey fill in place of the style's background.
void CNoticeWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(189, 189, 189));
}

void CNoticeWindow::closeEvent(QCloseEvent* e) {
    m_bOpen = false;
    QDialog::closeEvent(e);
}

// kind picks the size and OK height: 0 is 250x120 with OK at 50, 1 is 250x160 at 90, 2 is 245x160
// at 90, and anything else is 245x170 at 100.
CInputConfirmDialog::CInputConfirmDialog(const std::string& text, int kind)
    : CNoticeWindow(QString::fromLatin1(str::kInputConfirmCaption), QString::fromStdString(text), QPoint(10, 20),
                    kind == 0 ? QSize(250, 120) : kind == 1 ? QSize(250, 160) : kind == 2 ? QSize(245, 160) : QSize(245, 170),
                    kind == 0 ? QPoint(70, 50) : kind <= 2 ? QPoint(75, 90) : QPoint(70, 100)) {}

// Without OK the window can only be closed by its owner.
CTextProcessDialog::CTextProcessDialog(int kind)
    : CNoticeWindow(QString::fromLatin1(str::kTextProcessCaption),
                    QString::fromLatin1(kind == 1 ? str::kNowWritingText : str::kNowReadingText), QPoint(60, 10),
                    QSize(280, 75), {},
                    false) {}

CTextFullDialog::CTextFullDialog(const char* text)
    : CNoticeWindow(QString::fromLatin1(str::kExecutionError), QString::fromLatin1(text), QPoint(10, 10), QSize(250, 130),
                    QPoint(75, 65)) {}

CStopRecDialog::CStopRecDialog()
    : CNoticeWindow(QString::fromLatin1(str::kStopRecordingCaption), QString::fromLatin1(str::kMdStoppedAutomatically),
                    QPoint(20, 20), QSize(250, 130), QPoint(75, 65)) {}

// Closes every window still open, so none outlives its owner.
CNoticeWindows::~CNoticeWindows() {
    Close(m_pProcess);
    Close(m_pFull[0]);
    Close(m_pFull[1]);
    Close(m_pInput);
    Close(m_pStop);
}

void CNoticeWindows::Show(QDialog* w) {
    w->show();
    // Raised so that a notice opened over the deck's windows is seen.
    w->raise();
    // The deck's work goes on at once: the window is drawn before it starts.
    w->repaint();
}

// Form 0 only closes; 2 opens the writing window (kind 1), and any other nonzero form opens the
// reading one.
void CNoticeWindows::ShowTextProcessing(int form) {
    Close(m_pProcess);
    if (form == 0) return;
    m_pProcess = new CTextProcessDialog(form == 2 ? 1 : 0);
    Show(m_pProcess);
}

// Any nonzero kind uses the second slot. While that slot's window is open a call is ignored, even
// with a different text; a closed but not yet deleted window is replaced.
void CNoticeWindows::ShowTextFull(int kind, const char* text) {
    QPointer<CTextFullDialog>& w = m_pFull[kind ? 1 : 0];
    if (w && w->IsOpen()) return;
    // A null text shows the default full-memory message.
    w = new CTextFullDialog(text ? text : str::kTextFull);
    Show(w);
}

void CNoticeWindows::CloseTextFull() {
    Close(m_pFull[0]);
    Close(m_pFull[1]);
}

void CNoticeWindows::ShowInputConfirmation(const std::string& text, int mixerResult) {
    Close(m_pInput);
    // The mixer result is clamped to 0..3, the only sizes CInputConfirmDialog tells apart.
    m_pInput = new CInputConfirmDialog(text, std::clamp(mixerResult, 0, 3));
    Show(m_pInput);
}

void CNoticeWindows::CloseInputConfirmation() { Close(m_pInput); }

void CNoticeWindows::ShowStopRecording() {
    Close(m_pStop);
    m_pStop = new CStopRecDialog();
    Show(m_pStop);
}
