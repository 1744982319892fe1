#pragma once

#include <QLoggingCategory>

// Pictures that are refused or cannot be read stay silent in the window; this says why.
Q_DECLARE_LOGGING_CATEGORY(lcPictures) // orlenby.pictures
