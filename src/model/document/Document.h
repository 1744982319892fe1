#pragma once

#include "model/common/Length.h"
#include "model/document/BookletSettings.h"
#include "model/document/CoverPart.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutFields.h"
#include "model/document/PartId.h"
#include "model/document/PartLook.h"
#include "model/document/PartPicture.h"
#include "model/document/PictureFill.h"
#include "model/text/CoverText.h"
#include "model/tracks/TrackList.h"
#include "platform/FileResult.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <array>
#include <optional>

struct PresetApplication;
struct PrintFields;

// What the user chose for the covers, held once in memory: the eleven positions and sizes, the
// label's shape and lines, and the cover's parts, each with its picture (where it came from,
// where it is held, how it fills its box). It is loaded once from the
// program folder, changed only through the setters below (each says what changed through
// changed()), and saved through the files' own save functions. The fields, the panes, the
// preview and the print all read it, so a settings file that cannot be written changes nothing
// they show or print; only the next start will not remember it.
//
// What the covers carry beyond pictures (the words; a track list next) belongs here too, as a
// part of its own with its Part value, loaded, changed and saved the same way.
class Document : public QObject
{
    Q_OBJECT

public:
    enum class Part {
        Field,   // index: the LayoutRecord::Line that changed
        Label,   // the label's shape, hole, bleed, cut lines or fold lines; index -1
        Fill,    // index: the pane (0 front, 1 back, 2 label)
        Text,    // the words: index the part whose blocks changed, -1 for the album's words
        Tracks,  // the track list; index -1
        Picture, // index: the part (CoverParts::index) that shows another picture
        Rows,    // a row added, removed or moved into its pane's place, or a row out of its
                 // pane's place changed: index the kind's CoverParts::index
        Booklet, // the booklet's kind, pages or notes; index -1
        Colour,  // index: the part whose background colour changed
    };
    Q_ENUM(Part)

    // One layout value: the field's text, as typed or stored, and where it prints. A field's
    // text holds whole millimetres; a preset puts its exact position here, with the fraction of
    // a millimetre the field cannot show. None when the text does not read (out of range).
    struct Position
    {
        QString text;
        std::optional<Length> exact;
        friend bool operator==(const Position &, const Position &) = default;
    };

    // One part of the cover as the document holds it. Its box is sized by the fields its
    // CoverParts row names, the track list sits on the part whose row carries it.
    //
    // A kind may have several rows (a label for each disc), told apart by their numbers. The
    // first CoverParts::count rows are the kinds' places, one each in CoverParts' order, which
    // the panes show and the designed jobs print; further rows follow them. A row in its
    // place has its words in the CoverText's blocks of its kind, a row out of it in words.
    struct PartContent
    {
        CoverPart part = CoverPart::Front;
        PartPicture picture;
        int number = 1;
        QList<TextBlock> words;
        [[nodiscard]] PartId id() const { return {part, number}; }
        // Printed over the part's box under its picture, showing where a fitted picture
        // leaves the box; invalid: none, the paper shows.
        QColor background;
        friend bool operator==(const PartContent &, const PartContent &) = default;
    };

    // The whole value, copied as one: what a test compares, what undo keeps and what a
    // project file holds.
    struct Content
    {
        std::array<Position, LayoutFields::size> positions;
        LabelSettings label;
        // One row a part, in CoverParts' order.
        QList<PartContent> parts = defaultParts();
        CoverText text = CoverText::defaults();
        // Kept in tracks.json, not orlenby.ini: a long list would overrun its 64 KB.
        TrackList tracks;
        // The front cover as a single leaf unless set otherwise.
        BookletSettings booklet;
        friend bool operator==(const Content &, const Content &) = default;

        // The picture of the kind's row in its place.
        [[nodiscard]] const PartPicture &picture(CoverPart part) const;
        [[nodiscard]] PartPicture &picture(CoverPart part);
        // The row of id, wherever it stands; none when the document has no such row.
        [[nodiscard]] const PartContent *row(PartId id) const;
        [[nodiscard]] PartContent *row(PartId id);
        // The numbers of the kind's rows, rising; never empty for the three kinds.
        [[nodiscard]] QList<int> numbers(CoverPart kind) const;
        // The number of the kind's row in its place.
        [[nodiscard]] int shown(CoverPart kind) const;
        // The row's blocks of words; none for a row the document lacks.
        [[nodiscard]] QList<TextBlock> words(PartId id) const;
        // The same content with id's row in its kind's place (its picture, words and number)
        // and the row that stood there among the others; unchanged for a row it lacks. A
        // window shows another disc this way, and a job prints one.
        [[nodiscard]] Content showing(PartId id) const;
        // Number 1 of each kind in its place and the other rows after the places by kind and
        // number: what the files keep.
        [[nodiscard]] Content inOrder() const;
        // Each part's fill, as orlenby.ini and a project keep them.
        [[nodiscard]] PictureFill fill() const;
        void setFill(const PictureFill &fill);
    };
    // Every part with its own picture, stretched.
    [[nodiscard]] static QList<PartContent> defaultParts();
    // A picture of a row out of its place prints from a file of its own, never the pane's
    // working copy, which the row in the place holds.
    static void holdApart(PartPicture &picture, int pane);

    // The start-up layout, square label, every picture stretched: as the window starts with no
    // file in its folder.
    explicit Document(QObject *parent = nullptr);

    // Everything from the program folder's files: currentconfig.ini (defaults where it says
    // nothing), the preset fractions still matching its texts, the label, fill and words of
    // orlenby.ini, the track list of tracks.json. The parts keep the pictures they show; a
    // label for each further disc of the track list is made afresh (matchDiscs).
    // Each part's placement by hand is taken back from orlenby.ini only for the picture it
    // was made for (ShownPictures: the window, whose pictures start as its own), or whatever
    // picture it names (AsStored: a print of the folder's working copies, which hold what the
    // window last showed). The colours are always taken back.
    enum class Looks { ShownPictures, AsStored };
    void load(Looks looks = Looks::ShownPictures);
    [[nodiscard]] const Content &content() const { return mContent; }
    void setContent(const Content &content);

    [[nodiscard]] const QString &text(LayoutRecord::Line line) const;
    [[nodiscard]] LayoutFields::Texts texts() const;
    // Where the field's item prints, in mm; none when its text is out of the jobs' range.
    [[nodiscard]] std::optional<Length> length(LayoutRecord::Line line) const;
    // What a preset's position adds to the field's whole millimetres; zero once typed over.
    [[nodiscard]] Length fraction(LayoutRecord::Line line) const;

    // A field typed or loaded: a new text prints as what it says, whole millimetres, and drops
    // any fraction; the same text again changes nothing.
    void setText(LayoutRecord::Line line, const QString &text);
    void setTexts(const LayoutFields::Texts &texts);
    // An exact length: the field shows its whole millimetres and keeps the rest.
    void setLength(LayoutRecord::Line line, Length length);
    // A preset's fields, with the fraction of each field it placed; the label settings too.
    void place(const PresetApplication &applied);
    void place(const LayoutFields::Texts &texts,
               const std::array<std::optional<double>, LayoutFields::size> &remainders);

    [[nodiscard]] const LabelSettings &label() const { return mContent.label; }
    void setLabel(const LabelSettings &label);
    [[nodiscard]] PictureFill fill() const { return mContent.fill(); }
    // pane: the part's place in CoverParts; stretch for none.
    [[nodiscard]] PictureFill::Mode fillMode(int pane) const;
    void setFillMode(int pane, PictureFill::Mode mode);

    [[nodiscard]] const PartPicture &picture(CoverPart part) const
    {
        return mContent.picture(part);
    }
    // Tells changed(Fill, part) when its fill changed, changed(Picture, part) when it shows
    // another picture or places it otherwise; where it is held is kept without a word.
    void setPicture(CoverPart part, const PartPicture &picture);
    [[nodiscard]] QColor background(CoverPart part) const;
    // Tells changed(Colour, part) when the part's colour is another; an invalid colour is none.
    void setBackground(CoverPart part, const QColor &colour);
    // The part's box in mm, as its fields read now (zero where one does not read).
    [[nodiscard]] QSizeF boxSize(CoverPart part) const;
    // The part's own blocks of words.
    [[nodiscard]] const QList<TextBlock> &words(CoverPart part) const;

    // The rows by kind and number; a row the document lacks has the default picture and no
    // words.
    [[nodiscard]] const PartPicture &picture(PartId id) const;
    [[nodiscard]] QList<TextBlock> words(PartId id) const;
    // A row in its place tells as setPicture(CoverPart) and setCoverText do; one out of it
    // tells changed(Rows, kind). Nothing for a row the document lacks.
    void setPicture(PartId id, const PartPicture &picture);
    void setWords(PartId id, const QList<TextBlock> &words);
    [[nodiscard]] QList<int> numbers(CoverPart kind) const { return mContent.numbers(kind); }
    [[nodiscard]] int shown(CoverPart kind) const { return mContent.shown(kind); }
    // Another row of the kind, numbered after the last, starting as a copy of number 1.
    PartId addRow(CoverPart kind);
    // Drops the row, the later rows of its kind numbered one down; the kind's last row stays.
    // The row in its place goes for the next one (or the one before).
    bool removeRow(PartId id);
    // Puts the row into its kind's place; a row out of its place prints from its own file.
    void show(PartId id);

    // A label for another disc: a copy of disc 1 with "Disc N" added to its words.
    PartId addDisc();
    // Labels up to as many as the track list has discs (none are taken away); how many were
    // added.
    int matchDiscs();
    // The words of a disc's label that say which disc it is.
    [[nodiscard]] static QString discWords(int number);

    [[nodiscard]] const CoverText &coverText() const { return mContent.text; }
    // The album's title, artist, spine words and every part's blocks; tells changed(Text, -1)
    // when the album's words changed, else changed(Text, part) for each part that did.
    void setCoverText(const CoverText &text);

    [[nodiscard]] const TrackList &tracks() const { return mContent.tracks; }
    // Tells changed(Tracks, -1) when the list is another.
    void setTracks(const TrackList &tracks);

    [[nodiscard]] const BookletSettings &booklet() const { return mContent.booklet; }
    // Tells changed(Booklet, -1) when it is another.
    void setBooklet(const BookletSettings &booklet);

    // The fields as the print jobs take them: texts plus the fraction of each.
    [[nodiscard]] PrintFields printFields() const;
    // The texts as a layout file stores them.
    [[nodiscard]] LayoutRecord record() const;
    // The fractions as orlenby.ini keeps them, each with the text it belongs to.
    [[nodiscard]] FinePositions finePositions() const;

    // The layout through its file's writer, the rest through SettingsStore into its group of
    // orlenby.ini; what failed says why. The document stays as it is.
    [[nodiscard]] FileResult saveLayout(const QString &path) const;
    [[nodiscard]] FileResult saveFinePositions();
    // The fractions differ from what orlenby.ini was last read or written with.
    [[nodiscard]] bool finePositionsChanged() const;
    [[nodiscard]] FileResult saveLabel() const;
    [[nodiscard]] FileResult saveFill() const;
    [[nodiscard]] FileResult saveText() const;
    // Each part's placement by hand, the picture it belongs to and its colour, a group a part.
    [[nodiscard]] FileResult saveLooks();
    // What saveLooks() would write differs from what orlenby.ini held when last read or written.
    [[nodiscard]] bool looksChanged() const;
    [[nodiscard]] FileResult saveTracks() const;
    [[nodiscard]] FileResult saveBooklet() const;
    // orlenby.ini in the program folder, where the settings groups are kept.
    [[nodiscard]] static QString settingsPath();

Q_SIGNALS:
    void changed(Document::Part part, int index);

private:
    // The rows beyond the places and the places' numbers as content has them; true when they
    // differ.
    bool takeRows(const Content &content);
    // Sets a position and tells, when it differs.
    void put(LayoutRecord::Line line, Position position);
    // The text's whole millimetres as the jobs read it, plus fraction.
    [[nodiscard]] static Position read(const QString &text, Length fraction = {});

    Content mContent;
    // The fractions as orlenby.ini holds them, so that only a change is written.
    FinePositions mStoredFine;
    // The parts' looks as orlenby.ini holds them.
    QList<PartLook> mStoredLooks;
    [[nodiscard]] QList<PartLook> looks() const;
};
