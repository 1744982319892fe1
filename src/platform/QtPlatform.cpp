/*
 * Creates one Qt implementation of each service and enters their addresses in a Platform. The
 * addresses are borrowed: this object keeps the ownership, so it must outlive every copy of the
 * Platform it hands out.
 */
#include "platform/QtPlatform.h"

#include "platform/QtColourDialog.h"
#include "platform/QtFileDialogs.h"
#include "platform/QtHelpViewer.h"
#include "platform/QtMessageBoxes.h"
#include "platform/QtPrinterDialogs.h"
#include "platform/QtShellOpen.h"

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
