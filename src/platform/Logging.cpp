/*
 * Defines the log categories with their default thresholds: info and above, except lcModules,
 * whose info lines, such as LateLibrary's failures, need a logging rule to appear.
 */
#include "platform/Logging.h"

Q_LOGGING_CATEGORY(lcFiles, "orlenby.files", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLayout, "orlenby.layout", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPictures, "orlenby.pictures", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPrint, "orlenby.print", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAppearance, "orlenby.appearance", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTracks, "orlenby.tracks", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAlignment, "orlenby.print.alignment", QtInfoMsg)
Q_LOGGING_CATEGORY(lcModules, "orlenby.modules", QtWarningMsg)
