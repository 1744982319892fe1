#pragma once

#include <QLoggingCategory>

// Why a printer prints without its alignment (a damaged entry, another paper): the window
// stays silent about it, QT_LOGGING_RULES="orlenby.print.alignment=true" shows it.
Q_DECLARE_LOGGING_CATEGORY(lcAlignment)
