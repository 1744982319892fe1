#include "QtHelpViewer.h"

#include <QString>

void QtHelpViewer::showTopic(const QString &, const QString &)
{
    // The help window arrives with the help subsystem.
}
