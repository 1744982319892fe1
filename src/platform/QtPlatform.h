/*
 * Ties the lifetime of the platform services to one object and hands them out together.
 */
#pragma once

#include "platform/Platform.h"

#include <memory>

// Owns the Qt implementations of the platform seams.
class QtPlatform
{
public:
    QtPlatform();
    ~QtPlatform();
    // Returns a copy whose pointers hold only while this object lives.
    [[nodiscard]] Platform platform() const { return mPlatform; }

private:
    std::unique_ptr<MessageBoxes> mMessages;
    std::unique_ptr<FileDialogs> mFiles;
    std::unique_ptr<ColourDialog> mColours;
    std::unique_ptr<PrinterDialogs> mPrinters;
    std::unique_ptr<ShellOpen> mShell;
    std::unique_ptr<HelpViewer> mHelp;
    Platform mPlatform;
};
