#pragma once

#include "cli/MusicBrainzLookUp.h"
#include "model/document/PictureFill.h"
#include "model/page/JobLabelOptions.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <optional>

// What "orlenby print" was asked to do, as a plain value. File names are kept as the bytes
// they were given in; an empty name means "not given".
struct PrintRequest
{
    enum class Job {
        Front,
        Back,
        Both,
        Label,
        Calibration,
        Alignment,
        Disc,
        DiscAlignment,
        Booklet
    };

    Job job = Job::Front;
    QByteArray layout;             // a layout file of eleven lines; else the layout in force
    QByteArray front, back, label; // pictures instead of the working copies tmp1, tmp2, tmp3
    QByteArray pdf;                // write the page to this PDF file ...
    QString printer;               // ... or print on this printer (with pdf: its page and margins)
    QString paper;                 // a paper size by name: "A4", "Letter" ...
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::optional<PictureFill::Mode> fill; // how every picture fills its box; else the folder's
    JobLabelOptions
        labelOptions; // --label-shape, --hole, --bleed, --cut-lines, --fold-lines, --preset
    // The words for this job over those kept in the folder: --title and --artist (an empty one
    // clears it), --spine, --font for every block; --no-text prints none.
    std::optional<QString> title, artist, spine, font;
    bool noText = false;
    // --tracks: where the back cover's track list is read from (a folder, a cue sheet, a
    // playlist, a text file, "toc:...", "cd", "cd:DEVICE"); its album title and artist stand in
    // for --title and --artist when those are not given. Empty: no list.
    QByteArray tracks;
    // --musicbrainz: the list, title and artist of the first release MusicBrainz knows of the
    // --tracks disc, instead of the disc's own.
    MusicBrainzLookUp musicBrainz;
    // --project: a project file's document and pictures instead of the folder's; the options
    // above still go over them.
    QByteArray project;
    // --disc: the label of this disc of the album (label and disc jobs); none, the label the
    // folder's document or the project holds first.
    std::optional<int> disc;
    // "print disc": the printable ring over the one kept in orlenby.ini (--disc-inner,
    // --disc-outer, --disc-margin, --mini).
    std::optional<double> discInner, discOuter, discMargin;
    // --labels: which labels of the sheet the label job (or the calibration page) prints;
    // every label of a --preset sheet when not given.
    std::optional<QList<int>> labels;
    bool mini = false;
    // "print booklet": a stapled booklet of this many pages (--pages), or a folded leaf
    // (--folded), over the document's own; --one-side prints every front, the page that says
    // how to turn the stack, then every back, even where the printer could print both sides.
    std::optional<int> bookletPages;
    bool folded = false;
    bool oneSide = false;
    // "print back --inside": the tray card's inside printed on the other side of its sheet (the
    // back cover's row 2, or --inside-picture over it).
    bool inside = false;
    QByteArray insidePicture;
};
