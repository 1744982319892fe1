#include "model/tracks/LibraryMessages.h"

#include <cdio/logging.h>
#include <taglib/tdebuglistener.h>

Q_LOGGING_CATEGORY(lcTrackLibraries, "orlenby.tracks.libraries", QtInfoMsg)

namespace {

class TagLibListener : public TagLib::DebugListener
{
public:
    void printMessage(const TagLib::String &message) override
    {
        qCInfo(lcTrackLibraries).noquote()
            << QString::fromStdWString(message.toWString()).trimmed();
    }
};

// libcdio's own handler prints warnings and errors to standard error, and ends the program
// after an error; here each becomes a log line and the reader goes on to say what failed.
void cdioMessage(cdio_log_level_t level, const char message[])
{
    const QString text = QString::fromUtf8(message).trimmed();
    if (level <= CDIO_LOG_INFO)
        qCDebug(lcTrackLibraries).noquote() << "libcdio:" << text;
    else
        qCInfo(lcTrackLibraries).noquote() << "libcdio:" << text;
}

} // namespace

void LibraryMessages::install()
{
    static const bool installed = [] {
        static TagLibListener listener;
        TagLib::setDebugListener(&listener);
        cdio_log_set_handler(cdioMessage);
        return true;
    }();
    (void)installed;
}
