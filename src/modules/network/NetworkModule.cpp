// The network module: the look-up's GETs over Qt Network, apart from the program so that its
// start never loads Qt Network and what comes with it.
#include "model/tracks/WebAccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString seconds(int ms)
{
    return QString::number(ms / 1000.0) + u" s"_s;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct State
{
    QByteArray body;
    std::optional<QString> failure;
    std::optional<QUrl> redirect; // where the answer sends the request next
    bool answered = false;
};

void send(QNetworkAccessManager &network, const WebAccess::Hop &hop, WebAccess::Done done)
{
    const QUrl url = hop.url;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, hop.userAgent);
    if (hop.json)
        request.setRawHeader("Accept", "application/json");
    // Uncompressed: the answers are small, and a compressed one could unpack to gigabytes
    // out of a few kilobytes before any limit here sees it.
    request.setRawHeader("Accept-Encoding", "identity");
    // Followed by the caller, through its gate, and only so far.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    reply->setReadBufferSize(hop.readBufferBytes);
    auto state = std::make_shared<State>();
    const QString service = hop.service;
    const qint64 maxBytes = hop.maxBytes;
    const auto stop = [reply, state](const QString &why) {
        if (!state->failure && !state->redirect)
            state->failure = why;
        reply->abort();
    };

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [stop, service, ms = hop.timeoutMs] {
        stop(service + u" did not answer within "_s + seconds(ms));
    });
    timer->start(hop.timeoutMs);

    const QString tooLarge = service + u"'s answer is larger than %1 bytes"_s.arg(maxBytes);
    // A redirect is taken as soon as its head is in: its body is of no use.
    const auto redirected = [reply, state, url, service] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray location = reply->rawHeader("Location");
        if (state->redirect || state->failure || !isRedirect(status) || location.isEmpty())
            return false;
        const QUrl target = url.resolved(QUrl::fromEncoded(location));
        if (!target.isValid() || (target.scheme() != u"http"_s && target.scheme() != u"https"_s))
            state->failure =
                service + u" sent the request on to an address that is not http or https"_s;
        else if (url.scheme() == u"https"_s && target.scheme() == u"http"_s)
            state->failure = service + u" sent the request on from https to plain http"_s;
        else
            state->redirect = target;
        return true;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                     [reply, state, stop, tooLarge, maxBytes, redirected] {
                         if (redirected())
                             return reply->abort();
                         bool known = false;
                         const qint64 length =
                             reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                         if (known && length > maxBytes)
                             return stop(tooLarge);
                         if (known && length > 0)
                             state->body.reserve(length);
                     });
    QObject::connect(
        reply, &QNetworkReply::readyRead, reply, [reply, state, stop, tooLarge, maxBytes] {
            for (qint64 available = reply->bytesAvailable(); available > 0 && !state->failure;
                 available = reply->bytesAvailable()) {
                if (state->body.size() + available > maxBytes)
                    return stop(tooLarge);
                state->body += reply->read(available);
            }
        });
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, state, service, maxBytes, done = std::move(done), redirected] {
            reply->deleteLater();
            if (state->answered)
                return;
            state->answered = true;
            redirected();
            WebAccess::Answer answer;
            if (state->redirect) {
                answer.redirect = state->redirect;
                return done(answer);
            }
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!state->failure && reply->isOpen()) {
                const QByteArray rest = reply->readAll();
                if (state->body.size() + rest.size() > maxBytes)
                    state->failure = service + u"'s answer is larger than %1 bytes"_s.arg(maxBytes);
                else
                    state->body += rest;
            }
            if (state->failure)
                answer.failure = state->failure;
            else if (answer.status == 0 && reply->error() != QNetworkReply::NoError)
                answer.failure = service + u" could not be reached: "_s + reply->errorString();
            else if (reply->error() != QNetworkReply::NoError && answer.status / 100 == 2)
                answer.failure = service + u"'s answer broke off: "_s + reply->errorString();
            else
                answer.body = std::move(state->body);
            done(answer);
        });
}

} // namespace

extern "C" Q_DECL_EXPORT QObject *orlenby_web_session(QObject *parent)
{
    return new QNetworkAccessManager(parent);
}

extern "C" Q_DECL_EXPORT void orlenby_web_get(QObject *session, const WebAccess::Hop *hop,
                                              WebAccess::Done *done)
{
    send(*static_cast<QNetworkAccessManager *>(session), *hop, std::move(*done));
}
