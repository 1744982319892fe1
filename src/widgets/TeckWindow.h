#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmTeck;
}

// Technical information: what the program is built with, why it exists, its settings files and
// where it was tested. It has no title-bar close button; its Close button ends it.
class TeckWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TeckWindow(QWidget *parent = nullptr);
    ~TeckWindow() override;

    // The text of the settings-files label.
    [[nodiscard]] static QString settingsFilesText();

private:
    std::unique_ptr<Ui::frmTeck> mUi;
};
