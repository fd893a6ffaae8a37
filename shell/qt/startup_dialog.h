// The start-up progress window: a bar from 0 to 100 while the decks are brought up. It runs
// modally; once it is up it calls the start-up work, which moves the bar, and ends itself.
#pragma once

#include <functional>

#include <QDialog>

class QProgressBar;

class CStartupDialog final : public QDialog {
public:
    explicit CStartupDialog(std::function<void(CStartupDialog&)> work, QWidget* parent = nullptr);
    void SetProgress(int position);
    int Progress() const;
    int exec() override;

private:
    std::function<void(CStartupDialog&)> m_work;
    QProgressBar* m_pBar;
};
