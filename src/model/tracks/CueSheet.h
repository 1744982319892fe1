#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A cue sheet in plain values, read as the players and rippers that write cue sheets read
// them: keywords in any case, the last line with or without its line break, unquoted words,
// data tracks kept (marked by their type) for the caller to leave out, a track whose only
// index is INDEX 00 starting there, and the REM lines rippers write for the album (DATE,
// GENRE, DISCNUMBER, TOTALDISCS). Anything else that is not a cue sheet command is refused
// with its line and what was expected there.
struct CueSheet
{
    struct Entry
    {
        int number = 0; // as the sheet numbers it
        QString type;   // AUDIO, MODE1/2352, CDG ...
        QString title;
        QString performer;
        QString file;      // the FILE in effect where the track starts, as the sheet names it
        qint64 start = -1; // INDEX 01, else INDEX 00, in frames (75 a second) into its file
        [[nodiscard]] bool audio() const { return type == u"AUDIO"; }
    };

    QString title;
    QString performer;
    QString date;
    QString genre;
    int discNumber = 0; // 0 where the sheet does not say
    int totalDiscs = 0;
    QList<Entry> tracks;

    // text: the whole sheet, decoded. None when it does not read, with the line and why.
    [[nodiscard]] static std::optional<CueSheet> parse(const QString &text, QString *why);
};
