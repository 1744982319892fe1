#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The look-up's way to the web: one GET at a time, made by the network module
// (liborlenby-network.so, with Qt Network), which is loaded on the first request, so that the
// program's start never maps Qt Network and what it brings (TLS, Kerberos, proxies). Deleting
// it ends its requests; their answers are then never given.
class WebAccess : public QObject
{
    Q_OBJECT

public:
    // One request as the module sends it: no redirect followed, the answer's size limited
    // while it is read, ended after the time-out.
    struct Hop
    {
        QUrl url;
        QByteArray userAgent;
        bool json = true; // asks for JSON; else for anything
        qint64 maxBytes = 0;
        qint64 readBufferBytes = 0;
        int timeoutMs = 10000;
        QString service; // who is asked, as the sentences of failure name it
    };

    struct Answer
    {
        int status = 0; // the HTTP status; 0 when none came
        QByteArray body;
        std::optional<QUrl> redirect; // where the answer sends the request next
        std::optional<QString> failure;
    };

    using Done = std::function<void(const Answer &)>;

    explicit WebAccess(QObject *parent = nullptr);
    ~WebAccess() override;

    // done is called once, later, unless this is deleted first.
    void get(const Hop &hop, Done done);

private:
    QPointer<QObject> mSession; // the module's, made on the first request
};

extern "C" {
// The network module's entries: a session (a QObject owned by parent) and a GET on it.
typedef QObject *(*OrlenbyWebSession)(QObject *parent);
typedef void (*OrlenbyWebGet)(QObject *session, const WebAccess::Hop *hop, WebAccess::Done *done);
}
