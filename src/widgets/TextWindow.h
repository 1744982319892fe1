#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmText;
}

// What's New: readme.txt shown in an editable box, whole up to a megabyte; of a longer file the
// first megabyte and a line that says so. What the user types is never saved.
class TextWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TextWindow(QWidget *parent = nullptr);
    ~TextWindow() override;

    // The load step: reads readme.txt from the program folder. A missing or unreadable file
    // leaves the box empty.
    void load();

    static constexpr qint64 maxBytes = 1 << 20;

    // The text of a file in the locale's encoding, line ends made plain; empty when it cannot
    // be read. Of a file longer than maxBytes, the start and a closing line that says so.
    [[nodiscard]] static QString readText(const QString &path);

private:
    std::unique_ptr<Ui::frmText> mUi;
};
