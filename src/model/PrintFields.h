#pragma once

#include <QString>
#include <QStringList>

// The texts of the eleven layout fields, as the print jobs read them.
struct PrintFields
{
    QString txtXcoord, txtYcoord;       // CD label: left, top
    QString txtFx, txtFy, txtRx, txtRy; // front and back covers: left, top
    QString txtFh, txtFw, txtRh, txtRw; // front and back covers: height, width
    QString txtOffset;                  // CD label: diameter

    // From the eleven lines of a layout file, in the file's order; missing lines stay empty.
    [[nodiscard]] static PrintFields fromLines(const QStringList &lines);
    // The start-up layout: 15, 15, 15, 15, 15, 140, 120, 120, 118, 150, 118.
    [[nodiscard]] static PrintFields defaults();
};
