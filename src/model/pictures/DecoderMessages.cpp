#include "model/pictures/DecoderMessages.h"

#include "model/pictures/TiffReader.h"
#include "platform/Logging.h"

#include <QThread>

using namespace Qt::StringLiterals;

namespace {
QtMessageHandler gPrevious = nullptr;
Qt::HANDLE gThread = nullptr;

void route(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const QtMessageHandler previous = gPrevious;
    if (!previous)
        return; // the router is being taken away
    const QByteArrayView category(context.category ? context.category : "");
    // The image plugins' categories are theirs whatever the thread; a plain qWarning() is
    // taken for a decoder's only on the thread that decodes.
    const bool plugin =
        category.startsWith("qt.imageformats") || category.startsWith("qt.gui.imageio");
    const bool decoder = plugin || (category == "default" && QThread::currentThreadId() == gThread);
    if (!decoder || type == QtFatalMsg) {
        previous(type, context, text);
        return;
    }
    // Handed on directly: a message logged from inside a message handler would bypass every
    // handler and reach standard error raw.
    if (!lcPictures().isInfoEnabled())
        return;
    const QMessageLogContext routed(context.file, context.line, context.function,
                                    lcPictures().categoryName());
    previous(QtInfoMsg, routed, u"decoder: "_s + text);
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
