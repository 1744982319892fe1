#include "model/pictures/DecoderMessages.h"

#include "model/pictures/TiffReader.h"
#include "platform/Logging.h"

#include <QThread>

namespace {
QtMessageHandler gPrevious = nullptr;
Qt::HANDLE gThread = nullptr;

void route(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QByteArrayView category(context.category ? context.category : "");
    const bool decoder = category == "default" || category.startsWith("qt.imageformats") ||
                         category.startsWith("qt.gui.imageio");
    if (decoder && type != QtFatalMsg && QThread::currentThreadId() == gThread) {
        qCInfo(lcPictures).noquote() << "decoder:" << text;
        return;
    }
    if (gPrevious)
        gPrevious(type, context, text);
}
} // namespace

DecoderMessages::DecoderMessages()
{
    TiffReader::routeLibraryMessages();
    if (gThread)
        return; // an outer one routes already
    gThread = QThread::currentThreadId();
    gPrevious = qInstallMessageHandler(route);
    mInstalled = true;
}

DecoderMessages::~DecoderMessages()
{
    if (!mInstalled)
        return;
    qInstallMessageHandler(gPrevious);
    gPrevious = nullptr;
    gThread = nullptr;
}
