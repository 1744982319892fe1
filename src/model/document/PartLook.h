#pragma once

#include "model/document/PartPicture.h"

#include <QColor>
#include <QString>

template <class> class SettingsGroup;

// What orlenby.ini keeps of a part beyond its fill: how its picture was placed by hand, with
// the picture that placement belongs to, and the colour under it. One group a part, named by
// groupName ("front part"); a placement is taken back only for the picture it names, since
// the pictures themselves go back to the program's own at each start.
struct PartLook
{
    QString picture; // the origin the placement was made for; empty: the part's own picture
    double across = 0.0;
    double down = 0.0;
    double zoom = 1.0;
    int quarterTurns = 0;
    bool mirrored = false;
    QColor colour; // invalid: none

    // The look of a part as the document holds it.
    [[nodiscard]] static PartLook of(const PartPicture &picture, const QColor &colour);
    // The placement laid over picture, which keeps its origin, files and fill.
    void placeOnto(PartPicture &picture) const;

    // "front part", "back part", "label part": by the part's place in CoverParts.
    [[nodiscard]] static QString groupName(int part);
    [[nodiscard]] static const SettingsGroup<PartLook> &settings();

    friend bool operator==(const PartLook &, const PartLook &) = default;
};
