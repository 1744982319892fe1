#include "model/tracks/MusicBrainzRequest.h"

#include "model/tracks/MusicBrainz.h"
#include "model/tracks/MusicBrainzGate.h"
#include "model/tracks/WebAccess.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

void ask(WebAccess &network, const QUrl &url, const MusicBrainzRequest::Options &options,
         int requests, std::function<void(const MusicBrainzRequest::Fetched &)> done);

void send(WebAccess &network, const QUrl &url, const MusicBrainzRequest::Options &options,
          int requests, std::function<void(const MusicBrainzRequest::Fetched &)> done)
{
    WebAccess::Hop hop;
    hop.url = url;
    hop.userAgent = MusicBrainz::userAgent();
    hop.json = options.json;
    hop.maxBytes = options.maxBytes;
    hop.readBufferBytes = MusicBrainzRequest::readBufferBytes;
    hop.timeoutMs = options.timeoutMs;
    hop.service = options.service;
    network.get(hop, [guard = QPointer<WebAccess>(&network), url, options, requests,
                      done](const WebAccess::Answer &answer) {
        if (answer.redirect) {
            if (requests >= MusicBrainzRequest::maxRequests) {
                MusicBrainzRequest::Fetched fetched;
                fetched.url = url;
                fetched.failure = options.service + u"'s answer was still a redirect after %1 "
                                                    "requests"_s.arg(requests);
                return done(fetched);
            }
            if (guard)
                ask(*guard, *answer.redirect, options, requests + 1, done);
            return;
        }
        MusicBrainzRequest::Fetched fetched;
        fetched.url = url;
        fetched.status = answer.status;
        fetched.body = answer.body;
        fetched.failure = answer.failure;
        done(fetched);
    });
}

void ask(WebAccess &network, const QUrl &url, const MusicBrainzRequest::Options &options,
         int requests, std::function<void(const MusicBrainzRequest::Fetched &)> done)
{
    const qint64 wait = MusicBrainzGate::shared().reserve(
        options.gateFolder.isEmpty() ? MusicBrainzGate::defaultFolder() : options.gateFolder,
        MusicBrainzRequest::serverKey(url), QDateTime::currentMSecsSinceEpoch(),
        MusicBrainz::requestGapMs);
    QPointer<WebAccess> guard(&network);
    // Precise: a coarse timer may fire a little early, and the gap is the server's rule.
    QTimer::singleShot(wait, Qt::PreciseTimer, &network, [guard, url, options, requests, done] {
        if (guard)
            send(*guard, url, options, requests, done);
    });
}

} // namespace

void MusicBrainzRequest::get(WebAccess &network, const QUrl &url, const Options &options,
                             std::function<void(const Fetched &)> done)
{
    ask(network, url, options, 1, std::move(done));
}

QString MusicBrainzRequest::serverKey(const QUrl &url)
{
    return url.scheme() + u"://"_s + url.host() + u':' +
           QString::number(url.port(url.scheme() == u"https"_s ? 443 : 80));
}
