#pragma once

#include "widgets/SkinSurface.h"

#include <memory>

namespace Ui {
class frmSplash;
}
class QTimer;

// The window the program starts in: title, version and logo, until its timer ticks, the user
// clicks it or presses a character key.
class SplashWindow : public SkinSurface
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);
    ~SplashWindow() override;

    // The load step: skin, version text, title, then the 3000 ms timer.
    void load();
    [[nodiscard]] QTimer *timer() const { return mTimer; }

Q_SIGNALS:
    // The first of tick, click and key; emitted once.
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(const char *cause);

    std::unique_ptr<Ui::frmSplash> mUi;
    QTimer *mTimer;
    bool mFinished = false;
    bool mPainted = false;
};
