// The reference for the start-up benchmark: the least a Qt Widgets program does to put one
// window on the screen. It writes "painted <CLOCK_MONOTONIC microseconds>" to stderr once its
// first paint is done, the same clock and moment the program's own start-up trace uses. With
// --text it also draws one line of text.
#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
class Window : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        if (!text.isEmpty())
            painter.drawText(rect(), Qt::AlignCenter, text);
        if (mPainted)
            return;
        mPainted = true;
        // As the program does: marked when the event loop comes back, the window painted and
        // handed to the screen.
        QMetaObject::invokeMethod(
            this,
            [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::fprintf(stderr, "painted %lld\n",
                             static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
                std::fflush(stderr);
            },
            Qt::QueuedConnection);
    }

public:
    QString text;

private:
    bool mPainted = false;
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Window window;
    // --text: one line of text as well, for what a window with words pays for its fonts.
    if (app.arguments().contains(QStringLiteral("--text")))
        window.text = QStringLiteral("Quorvane Orlenby 2.0");
    window.resize(442, 253);
    window.show();
    return app.exec();
}
