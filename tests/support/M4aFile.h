#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// A small .m4a written atom by atom, as no tool here writes AAC tags: one AAC sound track whose
// length comes from its media header, empty sample tables, a few bytes of media data, and the
// iTunes-style tags set here (an empty text or a 0 number is left out).
struct M4aFile
{
    quint32 timescale = 44100;
    quint32 duration = 44100; // in timescale units
    bool tags = true;         // false: no udta at all
    QString title;            // ©nam
    QString artist;           // ©ART
    QString album;            // ©alb
    QString albumArtist;      // aART
    int track = 0, tracks = 0;
    int disc = 0, discs = 0;

    [[nodiscard]] QByteArray bytes() const;
};
