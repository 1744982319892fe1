#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// A cue sheet as libcue reads it, in plain values. libcue's own types stay inside
// CueSheet.cpp: its C "Track" would clash with ours.
struct CueSheet
{
    struct Entry
    {
        QString title;
        QString performer;
        QString file;     // as the sheet names it
        qint64 start = 0; // INDEX 01, in frames (75 a second) from the start of its file
    };

    QString title;
    QString performer;
    QList<Entry> tracks;

    // text: the sheet as UTF-8. None when libcue cannot read it, with its own words (or a
    // general one) in *why; what libcue prints while parsing never reaches standard error.
    [[nodiscard]] static std::optional<CueSheet> parse(const QByteArray &text, QString *why);
};
