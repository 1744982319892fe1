#pragma once

#include "FakePlatform.h"
#include "commands/AppearanceCommands.h"
#include "commands/InfoCommands.h"
#include "commands/LayoutCommands.h"
#include "commands/PrintCommands.h"
#include "model/document/Document.h"
#include "platform/FileDialogState.h"
#include "platform/PrinterDialogState.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class PreviewEngine;
class SkinSurface;

// The four command classes without the main window: a plain window as the dialogs' parent,
// holding a skin surface with the eleven layout fields (at their start-up texts), the three panes
// at the form's sizes (showing the built-in pictures, as the window's do) and the coloured plates;
// the Websites entries; scripted platform seams and the shared dialogs' state.
class CommandFixture
{
public:
    CommandFixture();
    ~CommandFixture();

    FakePlatform fake;
    // The fields and the print commands share it, as in the window.
    Document document;
    FileDialogState fileDialog;
    PrinterDialogState printerDialog;
    QWidget window;
    SkinSurface *surface = nullptr;
    LayoutCommands::Fields fields{};
    LayoutCommands::Panes panes{};
    AppearanceCommands::Plates plates;
    InfoCommands::WebsiteEntries websites{};

    std::unique_ptr<LayoutCommands> layout;
    std::unique_ptr<PrintCommands> print;
    std::unique_ptr<AppearanceCommands> appearance;
    std::unique_ptr<InfoCommands> info;

    // The print commands find no engine until this makes one (the window makes it at load).
    PreviewEngine &makeEngine();
    [[nodiscard]] PreviewEngine *engine() const { return mEngine; }

    [[nodiscard]] QLineEdit *field(LayoutRecord::Line line) const
    {
        return fields[std::size_t(line)];
    }
    // The eleven fields' texts in a layout file's order.
    [[nodiscard]] QStringList texts() const;
    void setTexts(const QStringList &texts);

private:
    Platform mPlatform;
    PreviewEngine *mEngine = nullptr;
};
