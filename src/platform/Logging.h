#pragma once

#include <QLoggingCategory>

// One category per layer of the program. The window keeps many refusals silent by design (a
// broken picture, a short layout file, a skin that is not a picture); they are logged here, so
// QT_LOGGING_RULES="orlenby.*=true" shows why something did not happen.
Q_DECLARE_LOGGING_CATEGORY(lcFiles)      // orlenby.files: reading and writing files
Q_DECLARE_LOGGING_CATEGORY(lcLayout)     // orlenby.layout: layout files and the fields
Q_DECLARE_LOGGING_CATEGORY(lcPictures)   // orlenby.pictures: opening pictures, working copies
Q_DECLARE_LOGGING_CATEGORY(lcPrint)      // orlenby.print: print jobs, printers, PDF files
Q_DECLARE_LOGGING_CATEGORY(lcAppearance) // orlenby.appearance: skin and background colour
// orlenby.tracks: the track reader process: what it said on its standard error, and why it was
// stopped.
Q_DECLARE_LOGGING_CATEGORY(lcTracks)
// orlenby.print.alignment: why a printer prints without its alignment (a damaged entry,
// another paper); the window stays silent about it.
Q_DECLARE_LOGGING_CATEGORY(lcAlignment)
// orlenby.modules: the libraries and modules loaded when first used, and why one would not load.
Q_DECLARE_LOGGING_CATEGORY(lcModules)
