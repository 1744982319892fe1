#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmAbout;
}
class ShellOpen;
class SkinSurface;

// The About window: title, version, the maker's web site and mail address, and the way to the
// technical information. Modeless and without an owner; closing it destroys it.
class AboutWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AboutWindow(ShellOpen *shell, QWidget *parent = nullptr);
    ~AboutWindow() override;

    // The load step: skin, caption, version, title.
    void load();
    [[nodiscard]] SkinSurface &surface();

Q_SIGNALS:
    void tekkyStuffRequested();

private:
    void openAddress(const QString &address);

    std::unique_ptr<Ui::frmAbout> mUi;
    ShellOpen *mShell;
};
