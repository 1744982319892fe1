/*
 * Defines the logging category that switches alignment messages on or off.
 */
#include "model/AlignmentLog.h"

Q_LOGGING_CATEGORY(lcAlignment, "orlenby.print.alignment")
