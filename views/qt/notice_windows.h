// The notice windows the MD deck opens and closes by itself while the user goes on working: the
// input confirmation at a recording pause (with the mixer check's warning), "now reading" or
// "now writing" the disc's texts, the text memory full (one window per title kind) and the deck
// having stopped a recording by itself. Plain captioned windows centred on the desktop; OK
// closes them.
#pragma once

#include <string>

#include <QDialog>
#include <QPointer>

class QLabel;

class CNoticeWindow : public QDialog {
public:
    // text: shown as it is (no mnemonic or markup processing) from textAt; size: the window's
    // least size; okAt: where the OK button sits (none for a window without a button).
    CNoticeWindow(const QString& caption, const QString& text, QPoint textAt, QSize size, QPoint okAt,
                  bool withOk = true);
    // 1 from construction until OK closed it (or its owner did).
    bool IsOpen() const { return m_bOpen; }
    QString Text() const;
    void Close();

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QLabel* m_pText;
    bool m_bOpen = true;
};

// "Input confirmation dialog box": the input source and, when the PC's drive is the source, the
// mixer's warning. kind: the mixer check's result, which sets the window's size.
class CInputConfirmDialog final : public CNoticeWindow {
public:
    CInputConfirmDialog(const std::string& text, int kind);
};

// "Now processing TEXT information": kind 1 writing, otherwise reading. No button: the
// operation that opened it closes it.
class CTextProcessDialog final : public CNoticeWindow {
public:
    explicit CTextProcessDialog(int kind);
};

// "Execution error": the disc's text memory of one title kind is full.
class CTextFullDialog final : public CNoticeWindow {
public:
    explicit CTextFullDialog(const char* text);
};

// "Stop Recording": the deck stopped by itself.
class CStopRecDialog final : public CNoticeWindow {
public:
    CStopRecDialog();
};

// The windows as the MD deck asks for them; an owner that wants a fresh notice closes the open
// one first.
class CNoticeWindows {
public:
    ~CNoticeWindows();
    // form: 0 closes, 1 reading, 2 writing.
    void ShowTextProcessing(int form);
    // kind: 0 kanji, 1 kana titles; nothing happens while that kind's window is open.
    void ShowTextFull(int kind, const char* text);
    void CloseTextFull();
    void ShowInputConfirmation(const std::string& text, int mixerResult);
    void CloseInputConfirmation();
    void ShowStopRecording();

    CTextProcessDialog* TextProcessing() const { return m_pProcess; }
    CTextFullDialog* TextFull(int kind) const { return m_pFull[kind ? 1 : 0]; }
    CInputConfirmDialog* InputConfirmation() const { return m_pInput; }
    CStopRecDialog* StopRecording() const { return m_pStop; }

private:
    template <class W>
    static void Close(QPointer<W>& w) {
        if (w) w->Close();
        w = nullptr;
    }
    static void Show(QDialog* w);

    QPointer<CTextProcessDialog> m_pProcess;
    QPointer<CTextFullDialog> m_pFull[2];
    QPointer<CInputConfirmDialog> m_pInput;
    QPointer<CStopRecDialog> m_pStop;
};
