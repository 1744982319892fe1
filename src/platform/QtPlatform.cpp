#include "QtPlatform.h"

#include "QtColourDialog.h"
#include "QtFileDialogs.h"
#include "QtHelpViewer.h"
#include "QtMessageBoxes.h"
#include "QtPrinterDialogs.h"
#include "QtShellOpen.h"

QtPlatform::QtPlatform()
    : mMessages(std::make_unique<QtMessageBoxes>()), mFiles(std::make_unique<QtFileDialogs>()),
      mColours(std::make_unique<QtColourDialog>()), mPrinters(std::make_unique<QtPrinterDialogs>()),
      mShell(std::make_unique<QtShellOpen>()), mHelp(std::make_unique<QtHelpViewer>())
{
    mPlatform.messages = mMessages.get();
    mPlatform.files = mFiles.get();
    mPlatform.colours = mColours.get();
    mPlatform.printers = mPrinters.get();
    mPlatform.shell = mShell.get();
    mPlatform.help = mHelp.get();
}

QtPlatform::~QtPlatform() = default;
