#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class WebAccess;

// One GET as the look-up makes it: no sooner than the gate allows, ended after a time-out,
// its answer limited in size while it is read (the length the server announces is checked
// first, and the reading stops at the limit), and redirects followed by hand so that each
// hop passes the gate too.
class MusicBrainzRequest
{
public:
    struct Options
    {
        QString service;       // who is asked, as the sentences of failure name it
        int timeoutMs = 10000; // for each request
        qint64 maxBytes = 0;
        bool json = true;   // asks for JSON; a picture is asked for as anything
        QString gateFolder; // MusicBrainzGate's folder; empty: its default folder
    };

    struct Fetched
    {
        int status = 0; // the HTTP status; 0 when none came
        QByteArray body;
        QUrl url;                       // the address that answered
        std::optional<QString> failure; // a sentence naming the service
    };

    // A request and the redirects it leads to, together.
    static constexpr int maxRequests = 5;
    // What Qt keeps of an answer before the reading takes it.
    static constexpr qint64 readBufferBytes = qint64(64) << 10;

    static void get(WebAccess &network, const QUrl &url, const Options &options,
                    std::function<void(const Fetched &)> done);
    // scheme://host:port, the gate's name for a server.
    [[nodiscard]] static QString serverKey(const QUrl &url);
};
