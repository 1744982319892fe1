#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmText;
}

// What's New: readme.txt shown whole in an editable box. What the user types is never saved.
class TextWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TextWindow(QWidget *parent = nullptr);
    ~TextWindow() override;

    // The load step: reads readme.txt from the program folder. A missing or unreadable file
    // leaves the box empty.
    void load();

    // The text of a file in the locale's encoding, line ends made plain; empty when it cannot
    // be read.
    [[nodiscard]] static QString readText(const QString &path);

private:
    std::unique_ptr<Ui::frmText> mUi;
};
