#include "model/tracks/MusicBrainzRequest.h"

#include "model/tracks/MusicBrainz.h"
#include "model/tracks/MusicBrainzGate.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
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

void ask(QNetworkAccessManager &network, const QUrl &url,
         const MusicBrainzRequest::Options &options, int requests,
         std::function<void(const MusicBrainzRequest::Fetched &)> done);

void send(QNetworkAccessManager &network, const QUrl &url,
          const MusicBrainzRequest::Options &options, int requests,
          std::function<void(const MusicBrainzRequest::Fetched &)> done)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, MusicBrainz::userAgent());
    if (options.json)
        request.setRawHeader("Accept", "application/json");
    // Uncompressed: the answers are small, and a compressed one could unpack to gigabytes
    // out of a few kilobytes before any limit here sees it.
    request.setRawHeader("Accept-Encoding", "identity");
    // Followed here, through the gate, and only so far.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    reply->setReadBufferSize(MusicBrainzRequest::readBufferBytes);
    auto state = std::make_shared<State>();
    const QString &service = options.service;
    const auto stop = [reply, state](const QString &why) {
        if (!state->failure && !state->redirect)
            state->failure = why;
        reply->abort();
    };

    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [stop, service, options] {
        stop(service + u" did not answer within "_s + seconds(options.timeoutMs));
    });
    timer->start(options.timeoutMs);

    const QString tooLarge = service + u"'s answer is larger than %1 bytes"_s.arg(options.maxBytes);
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
                     [reply, state, stop, tooLarge, options, redirected] {
                         if (redirected())
                             return reply->abort();
                         bool known = false;
                         const qint64 length =
                             reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
                         if (known && length > options.maxBytes)
                             return stop(tooLarge);
                         if (known && length > 0)
                             state->body.reserve(length);
                     });
    QObject::connect(
        reply, &QNetworkReply::readyRead, reply, [reply, state, stop, tooLarge, options] {
            for (qint64 available = reply->bytesAvailable(); available > 0 && !state->failure;
                 available = reply->bytesAvailable()) {
                if (state->body.size() + available > options.maxBytes)
                    return stop(tooLarge);
                state->body += reply->read(available);
            }
        });
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [guard = QPointer<QNetworkAccessManager>(&network), reply, state, url, service, options,
         requests, done, redirected] {
            reply->deleteLater();
            if (state->answered)
                return;
            state->answered = true;
            redirected();
            if (state->redirect) {
                if (requests >= MusicBrainzRequest::maxRequests) {
                    MusicBrainzRequest::Fetched fetched;
                    fetched.url = url;
                    fetched.failure = service + u"'s answer was still a redirect after %1 "
                                                "requests"_s.arg(requests);
                    return done(fetched);
                }
                if (guard)
                    ask(*guard, *state->redirect, options, requests + 1, done);
                return;
            }
            MusicBrainzRequest::Fetched fetched;
            fetched.url = url;
            fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (!state->failure && reply->isOpen()) {
                const QByteArray rest = reply->readAll();
                if (state->body.size() + rest.size() > options.maxBytes)
                    state->failure =
                        service + u"'s answer is larger than %1 bytes"_s.arg(options.maxBytes);
                else
                    state->body += rest;
            }
            if (state->failure)
                fetched.failure = state->failure;
            else if (fetched.status == 0 && reply->error() != QNetworkReply::NoError)
                fetched.failure = service + u" could not be reached: "_s + reply->errorString();
            else if (reply->error() != QNetworkReply::NoError && fetched.status / 100 == 2)
                fetched.failure = service + u"'s answer broke off: "_s + reply->errorString();
            else
                fetched.body = std::move(state->body);
            done(fetched);
        });
}

void ask(QNetworkAccessManager &network, const QUrl &url,
         const MusicBrainzRequest::Options &options, int requests,
         std::function<void(const MusicBrainzRequest::Fetched &)> done)
{
    const qint64 wait = MusicBrainzGate::shared().reserve(
        options.gateFolder.isEmpty() ? MusicBrainzGate::defaultFolder() : options.gateFolder,
        MusicBrainzRequest::serverKey(url), QDateTime::currentMSecsSinceEpoch(),
        MusicBrainz::requestGapMs);
    QPointer<QNetworkAccessManager> guard(&network);
    // Precise: a coarse timer may fire a little early, and the gap is the server's rule.
    QTimer::singleShot(wait, Qt::PreciseTimer, &network, [guard, url, options, requests, done] {
        if (guard)
            send(*guard, url, options, requests, done);
    });
}

} // namespace

void MusicBrainzRequest::get(QNetworkAccessManager &network, const QUrl &url,
                             const Options &options, std::function<void(const Fetched &)> done)
{
    ask(network, url, options, 1, std::move(done));
}

QString MusicBrainzRequest::serverKey(const QUrl &url)
{
    return url.scheme() + u"://"_s + url.host() + u':' +
           QString::number(url.port(url.scheme() == u"https"_s ? 443 : 80));
}
