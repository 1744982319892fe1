/*
 * Passes the address to the desktop's handler and drops the success result.
 */
#include "platform/QtShellOpen.h"

#include <QDesktopServices>
#include <QUrl>

void QtShellOpen::open(const QUrl &address, QWidget *)
{
    QDesktopServices::openUrl(address);
}
