/*
 * Gives a command its options for looking a disc up in MusicBrainz, and does the look-up. The
 * command hands options to its parser, read checks what was given and keeps it in wanted, server
 * and coverArtServer, and find asks the service with the settings built from those fields. read
 * therefore has to come before find, which takes the disc id and table of contents from the
 * offline result.
 */
#include "cli/MusicBrainzLookUp.h"

#include "cli/ArgumentParser.h"

#include <QUrl>

using namespace Qt::StringLiterals;

QList<QCommandLineOption> MusicBrainzLookUp::options()
{
    return {QCommandLineOption(u"musicbrainz"_s),
            QCommandLineOption(u"musicbrainz-server"_s, {}, u"URL"_s),
            QCommandLineOption(u"coverart-server"_s, {}, u"URL"_s)};
}

// Returns the first mistake, or an empty string. With none of the three options given, the source
// is not checked at all.
QString MusicBrainzLookUp::read(const ArgumentParser &parser, const QByteArray &source)
{
    wanted = parser.isSet(u"musicbrainz"_s);
    for (const QString &option : {u"musicbrainz-server"_s, u"coverart-server"_s}) {
        if (!parser.isSet(option))
            continue;
        if (!wanted)
            return u"--%1 needs --musicbrainz"_s.arg(option);
        const QString address = QString::fromUtf8(parser.value(option));
        // StrictMode leaves a malformed address invalid instead of mending it, so the mistake is
        // reported.
        if (!MusicBrainz::isServerUrl(QUrl(address, QUrl::StrictMode)))
            return u"--%1: not an http or https address: %2"_s.arg(
                option, ArgumentParser::display(parser.value(option)));
        (option == u"musicbrainz-server"_s ? server : coverArtServer) = address;
    }
    // Looked at last, so a wrong server address is named before a missing table of contents.
    if (wanted && !TrackSource::hasToc(QString::fromLatin1(source)))
        return u"a MusicBrainz look-up needs a disc's table of contents: "
               "toc:FIRST LAST LEADOUT OFFSET..., cd or cd:DEVICE"_s;
    return {};
}

MusicBrainz::Settings MusicBrainzLookUp::settings() const
{
    MusicBrainz::Settings settings;
    // An empty field leaves the default address of MusicBrainz::Settings in place.
    if (!server.isEmpty())
        settings.server = QUrl(server);
    if (!coverArtServer.isEmpty())
        settings.coverArtServer = QUrl(coverArtServer);
    return settings;
}

MusicBrainzLookUp::Found MusicBrainzLookUp::find(const QString &shown,
                                                 const TrackSource::Result &offline) const
{
    Found found;
    const MusicBrainz::Answer answer =
        MusicBrainz::lookUpNow(settings(), offline.list.discId, offline.list.musicBrainzToc);
    if (answer.problem || answer.releases.isEmpty()) {
        // An answer without releases counts as a failure even when no problem came with it.
        found.problem =
            answer.problem.value_or(Problem{Problem::Kind::TracksUnreadable,
                                            {},
                                            QString::fromLatin1(MusicBrainz::notInMusicBrainz)});
        // A disc that is not there is named as the user named it.
        if (found.problem->subject.isEmpty())
            found.problem->subject = shown;
        return found;
    }
    // The first release is used; with three in the answer, the ids of the other two go to
    // otherReleases.
    found.release = answer.releases.first();
    for (qsizetype i = 1; i < answer.releases.size(); ++i)
        found.otherReleases << answer.releases.at(i).id;
    found.result.list = TrackList::fromTracks(found.release.tracks);
    found.result.list.title = found.release.title;
    found.result.list.artist = found.release.artist;
    // The list was built from the release's tracks, so the disc's identity is carried over from
    // the offline result.
    found.result.list.discId = offline.list.discId;
    found.result.list.musicBrainzToc = offline.list.musicBrainzToc;
    return found;
}
