#include "model/document/Document.h"

#include "model/common/LenientNumber.h"
#include "model/common/LocalText.h"
#include "model/document/DiscWords.h"
#include "model/document/EarlierSettings.h"
#include "model/document/FinePositions.h"
#include "model/document/LayoutFile.h"
#include "model/document/LayoutPresets.h"
#include "model/document/PrintFields.h"
#include "model/settings/PaneFiles.h"
#include "model/settings/SettingsStore.h"
#include "model/tracks/TrackListJson.h"
#include "platform/AtomicFile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// The words keep a list of blocks for each part, in the parts' order.
static_assert(CoverText::partCount == CoverParts::count);

Document::Document(QObject *parent) : QObject(parent)
{
    // Whatever reads orlenby.ini first, its first making takes the earlier files along.
    EarlierSettings::install();
    for (const LayoutField &f : LayoutFields::all())
        mContent.positions[std::size_t(f.line)] = read(f.defaultText);
}

Document::Position Document::read(const QString &text, Length fraction)
{
    const LenientNumber n = LenientNumber::convert(text);
    if (!n.ok())
        return {text, std::nullopt};
    return {text, Length::millimetres(n.value) + fraction};
}

namespace {
QStringList lookGroups()
{
    QStringList groups;
    for (const CoverParts::Row &row : CoverParts::all())
        groups << PartLook::groupName(CoverParts::index(row.part));
    return groups;
}
} // namespace

void Document::load(Looks looks)
{
    Content loaded;
    const SettingsStore store;
    const LayoutFields::Texts texts = LayoutFields::inForce();
    mStoredFine = store.read<FinePositions>();
    const FinePositions::Remainders fine = mStoredFine.remainders(texts);
    for (std::size_t i = 0; i < texts.size(); ++i)
        loaded.positions[i] = read(texts[i], Length::fromMm(fine[i]));
    loaded.label = store.read<LabelSettings>();
    loaded.parts = mContent.parts;
    loaded.setFill(store.read<PictureFill>());
    mStoredLooks = store.read<PartLook>(lookGroups());
    for (qsizetype i = 0; i < loaded.parts.size() && i < mStoredLooks.size(); ++i) {
        PartContent &part = loaded.parts[i];
        const PartLook &look = mStoredLooks[i];
        part.background = look.colour;
        if (looks == Looks::AsStored || look.picture == part.picture.origin)
            look.placeOnto(part.picture);
        else
            PartLook().placeOnto(part.picture);
    }
    loaded.text = store.read<CoverText>();
    loaded.tracks = TrackListJson::load(TrackListJson::filePath());
    // The further discs' words as the last run left them; their pictures start as disc 1's.
    for (const QList<TextBlock> &words : store.read<DiscWords>().discs) {
        PartContent disc;
        disc.part = CoverPart::Label;
        disc.number = int(loaded.numbers(CoverPart::Label).size()) + 1;
        disc.picture = loaded.picture(CoverPart::Label);
        disc.background = loaded.parts.at(CoverParts::index(CoverPart::Label)).background;
        holdApart(disc.picture, CoverParts::index(CoverPart::Label));
        disc.words = words;
        loaded.parts << disc;
    }
    loaded.booklet = store.read<BookletSettings>();
    setContent(loaded);
    // And a label for each disc of the track list beyond those, each as disc 1 with "Disc N".
    (void)matchDiscs();
}

void Document::setContent(const Content &content)
{
    for (const LayoutField &f : LayoutFields::all())
        put(f.line, content.positions[std::size_t(f.line)]);
    setLabel(content.label);
    const bool rows = takeRows(content);
    for (const CoverParts::Row &row : CoverParts::all())
        setPicture(row.part, content.picture(row.part));
    // The places' colours only: a row out of its place keeps its own, taken with the rows.
    for (const PartContent &part :
         content.parts.first(std::min<qsizetype>(CoverParts::count, content.parts.size())))
        setBackground(part.part, part.background);
    setCoverText(content.text);
    setTracks(content.tracks);
    if (rows)
        Q_EMIT changed(Part::Rows, -1);
    setBooklet(content.booklet);
}

void Document::setBooklet(const BookletSettings &booklet)
{
    if (mContent.booklet == booklet)
        return;
    mContent.booklet = booklet;
    Q_EMIT changed(Part::Booklet, -1);
}

bool Document::takeRows(const Content &content)
{
    QList<PartContent> parts = mContent.parts;
    parts.resize(CoverParts::count);
    for (qsizetype i = 0; i < CoverParts::count && i < content.parts.size(); ++i)
        parts[i].number = content.parts.at(i).number;
    parts.append(content.parts.mid(CoverParts::count));
    if (parts == mContent.parts)
        return false;
    mContent.parts = parts;
    return true;
}

void Document::setTracks(const TrackList &tracks)
{
    if (mContent.tracks == tracks)
        return;
    mContent.tracks = tracks;
    Q_EMIT changed(Part::Tracks, -1);
}

const QString &Document::text(LayoutRecord::Line line) const
{
    return mContent.positions[std::size_t(line)].text;
}

LayoutFields::Texts Document::texts() const
{
    LayoutFields::Texts out;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = mContent.positions[i].text;
    return out;
}

std::optional<Length> Document::length(LayoutRecord::Line line) const
{
    return mContent.positions[std::size_t(line)].exact;
}

Length Document::fraction(LayoutRecord::Line line) const
{
    const Position &p = mContent.positions[std::size_t(line)];
    if (!p.exact)
        return {};
    return *p.exact - Length::millimetres(LenientNumber::convert(p.text).value);
}

void Document::put(LayoutRecord::Line line, Position position)
{
    Position &p = mContent.positions[std::size_t(line)];
    if (p == position)
        return;
    p = std::move(position);
    Q_EMIT changed(Part::Field, int(line));
}

void Document::setText(LayoutRecord::Line line, const QString &text)
{
    if (text != this->text(line))
        put(line, read(text));
}

void Document::setTexts(const LayoutFields::Texts &texts)
{
    for (const LayoutField &f : LayoutFields::all())
        setText(f.line, texts[std::size_t(f.line)]);
}

void Document::setLength(LayoutRecord::Line line, Length length)
{
    put(line, {length.wholeText(), length});
}

void Document::place(const PresetApplication &applied)
{
    place(applied.fields, applied.remainders);
    setLabel(applied.label);
}

void Document::place(const LayoutFields::Texts &texts,
                     const std::array<std::optional<double>, LayoutFields::size> &remainders)
{
    for (const LayoutField &f : LayoutFields::all()) {
        const std::size_t i = std::size_t(f.line);
        if (remainders[i])
            put(f.line, read(texts[i], Length::fromMm(*remainders[i])));
        else
            setText(f.line, texts[i]);
    }
}

void Document::setLabel(const LabelSettings &label)
{
    if (mContent.label == label)
        return;
    mContent.label = label;
    Q_EMIT changed(Part::Label, -1);
}

QList<Document::PartContent> Document::defaultParts()
{
    QList<PartContent> parts;
    for (const CoverParts::Row &row : CoverParts::all())
        parts.append({row.part, {}, 1, {}, {}});
    return parts;
}

const PartPicture &Document::Content::picture(CoverPart part) const
{
    return parts.at(CoverParts::index(part)).picture;
}

PartPicture &Document::Content::picture(CoverPart part)
{
    return parts[CoverParts::index(part)].picture;
}

void Document::holdApart(PartPicture &picture, int pane)
{
    // Undo's copy stays as it is; else the file it came from; else the pane's own picture.
    picture.workingCopy = !picture.kept.isEmpty()     ? picture.kept
                          : !picture.origin.isEmpty() ? picture.origin
                                                      : PaneFiles::defaultPicture(pane);
    picture.source = picture.workingCopy;
}

const Document::PartContent *Document::Content::row(PartId id) const
{
    for (const PartContent &p : parts)
        if (p.part == id.kind && p.number == id.number)
            return &p;
    return nullptr;
}

Document::PartContent *Document::Content::row(PartId id)
{
    // Non-const, so that the list is detached from the copies undo keeps.
    for (PartContent &p : parts)
        if (p.part == id.kind && p.number == id.number)
            return &p;
    return nullptr;
}

QList<int> Document::Content::numbers(CoverPart kind) const
{
    QList<int> out;
    for (const PartContent &p : parts)
        if (p.part == kind)
            out << p.number;
    std::sort(out.begin(), out.end());
    return out;
}

int Document::Content::shown(CoverPart kind) const
{
    return parts.at(CoverParts::index(kind)).number;
}

QList<TextBlock> Document::Content::words(PartId id) const
{
    const int place = CoverParts::index(id.kind);
    if (shown(id.kind) == id.number)
        return text.parts.at(std::size_t(place));
    const PartContent *p = row(id);
    return p ? p->words : QList<TextBlock>();
}

Document::Content Document::Content::showing(PartId id) const
{
    const int place = CoverParts::index(id.kind);
    const PartContent *found = row(id);
    if (!found || shown(id.kind) == id.number)
        return *this;
    Content out = *this;
    const qsizetype at = found - parts.constData();
    PartContent leaving = parts.at(place);
    leaving.words = text.parts.at(std::size_t(place));
    // Out of its place a row prints from a file of its own, not the pane's working copy.
    holdApart(leaving.picture, place);
    PartContent coming = *found;
    out.text.parts[std::size_t(place)] = coming.words;
    coming.words.clear();
    out.parts[place] = coming;
    out.parts[at] = leaving;
    return out;
}

Document::Content Document::Content::inOrder() const
{
    Content out = *this;
    for (const CoverParts::Row &r : CoverParts::all())
        out = out.showing({r.part, out.numbers(r.part).value(0, 1)});
    std::sort(out.parts.begin() + CoverParts::count, out.parts.end(),
              [](const PartContent &a, const PartContent &b) { return a.id() < b.id(); });
    return out;
}

PictureFill Document::Content::fill() const
{
    PictureFill out;
    for (int i = 0; i < CoverParts::count && i < parts.size(); ++i)
        out.setMode(i, parts.at(i).picture.fill);
    return out;
}

void Document::Content::setFill(const PictureFill &fill)
{
    for (int i = 0; i < CoverParts::count && i < parts.size(); ++i)
        parts[i].picture.fill = fill.mode(i);
}

PictureFill::Mode Document::fillMode(int pane) const
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    return part ? picture(*part).fill : PictureFill::Mode::Stretch;
}

void Document::setFillMode(int pane, PictureFill::Mode mode)
{
    const std::optional<CoverPart> part = CoverParts::fromIndex(pane);
    if (!part)
        return;
    PartPicture changed = picture(*part);
    changed.fill = mode;
    setPicture(*part, changed);
}

void Document::setPicture(CoverPart part, const PartPicture &picture)
{
    PartPicture &p = mContent.picture(part);
    const bool fill = p.fill != picture.fill;
    PartPicture placed = p;
    placed.fill = picture.fill;
    const bool other = placed != picture;
    p = picture;
    if (fill)
        Q_EMIT changed(Part::Fill, CoverParts::index(part));
    if (other)
        Q_EMIT changed(Part::Picture, CoverParts::index(part));
}

QColor Document::background(CoverPart part) const
{
    for (const PartContent &p : mContent.parts)
        if (p.part == part)
            return p.background;
    return {};
}

void Document::setBackground(CoverPart part, const QColor &colour)
{
    // One "none", whatever invalid colour says it; a colour is kept opaque, as it prints.
    const QColor kept = colour.isValid() ? colour.toRgb() : QColor();
    for (PartContent &p : mContent.parts)
        if (p.part == part) {
            if (p.background == kept)
                return;
            p.background = kept;
            Q_EMIT changed(Part::Colour, CoverParts::index(part));
            return;
        }
}

QSizeF Document::boxSize(CoverPart part) const
{
    const auto value = [this](LayoutRecord::Line line) -> double {
        const LenientNumber n = LenientNumber::convert(text(line));
        return n.ok() ? n.value : 0;
    };
    const CoverParts::Row &row = CoverParts::at(part);
    return {value(row.width), value(row.height)};
}

const QList<TextBlock> &Document::words(CoverPart part) const
{
    return mContent.text.parts.at(std::size_t(CoverParts::index(part)));
}

const PartPicture &Document::picture(PartId id) const
{
    static const PartPicture none;
    const PartContent *p = mContent.row(id);
    return p ? p->picture : none;
}

QList<TextBlock> Document::words(PartId id) const
{
    return mContent.words(id);
}

void Document::setPicture(PartId id, const PartPicture &picture)
{
    if (shown(id.kind) == id.number)
        return setPicture(id.kind, picture);
    PartContent *p = mContent.row(id);
    if (!p || p->picture == picture)
        return;
    p->picture = picture;
    Q_EMIT changed(Part::Rows, CoverParts::index(id.kind));
}

void Document::setWords(PartId id, const QList<TextBlock> &words)
{
    if (shown(id.kind) == id.number) {
        CoverText text = mContent.text;
        text.parts[std::size_t(CoverParts::index(id.kind))] = words;
        return setCoverText(text);
    }
    PartContent *p = mContent.row(id);
    if (!p || p->words == words)
        return;
    p->words = words;
    Q_EMIT changed(Part::Rows, CoverParts::index(id.kind));
}

PartId Document::addRow(CoverPart kind)
{
    const QList<int> numbers = mContent.numbers(kind);
    const PartId id{kind, numbers.isEmpty() ? 1 : numbers.last() + 1};
    const PartId first{kind, numbers.value(0, 1)};
    PartContent row;
    row.part = kind;
    row.number = id.number;
    row.words = mContent.words(first);
    if (const PartContent *from = mContent.row(first)) {
        row.picture = from->picture;
        row.background = from->background;
        // A copy prints from the file the first one came from, not from the pane's.
        if (shown(kind) == first.number)
            holdApart(row.picture, CoverParts::index(kind));
    }
    mContent.parts.append(row);
    Q_EMIT changed(Part::Rows, CoverParts::index(kind));
    return id;
}

bool Document::removeRow(PartId id)
{
    if (!mContent.row(id) || mContent.numbers(id.kind).size() < 2)
        return false;
    Content next = mContent;
    if (next.shown(id.kind) == id.number) {
        const QList<int> numbers = next.numbers(id.kind);
        const qsizetype at = numbers.indexOf(id.number);
        next = next.showing({id.kind, numbers.value(at + 1, numbers.value(at - 1))});
    }
    for (qsizetype i = 0; i < next.parts.size(); ++i)
        if (next.parts.at(i).id() == id)
            next.parts.removeAt(i--);
    for (PartContent &p : next.parts)
        if (p.part == id.kind && p.number > id.number)
            --p.number;
    setContent(next);
    return true;
}

void Document::show(PartId id)
{
    setContent(mContent.showing(id));
}

QString Document::discWords(int number)
{
    return u"Disc %1"_s.arg(number);
}

PartId Document::addDisc()
{
    const PartId id = addRow(CoverPart::Label);
    QList<TextBlock> words = this->words(id);
    TextBlock disc = CoverText::freeBlock(CoverParts::index(CoverPart::Label));
    disc.text = discWords(id.number);
    words << disc;
    setWords(id, words);
    return id;
}

int Document::matchDiscs()
{
    int discs = 0;
    for (const TrackList::Disc &d : mContent.tracks.discs)
        if (!d.tracks.isEmpty())
            ++discs;
    int added = 0;
    while (mContent.numbers(CoverPart::Label).size() < discs) {
        (void)addDisc();
        ++added;
    }
    return added;
}

void Document::setCoverText(const CoverText &text)
{
    if (mContent.text == text)
        return;
    const CoverText before = std::exchange(mContent.text, text);
    if (before.title != text.title || before.artist != text.artist || before.spine != text.spine) {
        Q_EMIT changed(Part::Text, -1);
        return;
    }
    // One change told once, so that undo takes it back as one step; the track list's style
    // is the back cover's.
    QList<int> parts;
    for (int part = 0; part < CoverText::partCount; ++part)
        if (before.parts[std::size_t(part)] != text.parts[std::size_t(part)] ||
            (part == 1 && before.tracks != text.tracks))
            parts << part;
    Q_EMIT changed(Part::Text, parts.size() == 1 ? parts.first() : -1);
}

PrintFields Document::printFields() const
{
    PrintFields fields{texts()};
    for (const LayoutField &f : LayoutFields::all())
        fields.fine[std::size_t(f.line)] = fraction(f.line).toMm();
    return fields;
}

LayoutRecord Document::record() const
{
    LayoutRecord record;
    for (int i = 0; i < LayoutRecord::size; ++i)
        record[i] = LocalText::encode(mContent.positions[std::size_t(i)].text);
    return record;
}

FinePositions Document::finePositions() const
{
    FinePositions fine;
    for (const LayoutField &f : LayoutFields::all())
        if (const Length r = fraction(f.line); r != Length())
            fine.entries[std::size_t(f.line)] = FinePositions::Entry{text(f.line), r.toMm()};
    return fine;
}

FileResult Document::saveLayout(const QString &path) const
{
    return LayoutFile::write(path, record());
}

FileResult Document::saveFinePositions()
{
    const FinePositions fine = finePositions();
    FileResult written = SettingsStore().write(fine);
    if (written.ok)
        mStoredFine = fine;
    return written;
}

bool Document::finePositionsChanged() const
{
    return finePositions() != mStoredFine;
}

FileResult Document::saveBooklet() const
{
    return SettingsStore().write(mContent.booklet);
}

FileResult Document::saveLabel() const
{
    return SettingsStore().write(mContent.label);
}

FileResult Document::saveFill() const
{
    return SettingsStore().write(mContent.inOrder().fill());
}

FileResult Document::saveText() const
{
    const Content kept = mContent.inOrder();
    DiscWords discs;
    for (const int number : kept.numbers(CoverPart::Label).mid(1))
        discs.discs << kept.words({CoverPart::Label, number});
    // A one-disc album's file stays as it was: [discs] is written only to say more, or less.
    const SettingsStore store;
    if (!discs.discs.isEmpty() || !store.read<DiscWords>().discs.isEmpty())
        if (const FileResult written = store.write(discs); !written.ok)
            return written;
    return store.write(kept.text);
}

QList<PartLook> Document::looks() const
{
    QList<PartLook> out;
    // The panes' places: orlenby.ini keeps a look for each of them.
    for (const PartContent &part : mContent.parts.first(CoverParts::count))
        out << PartLook::of(part.picture, part.background);
    return out;
}

FileResult Document::saveLooks()
{
    const QList<PartLook> now = looks();
    FileResult written = SettingsStore().write(lookGroups(), now);
    if (written.ok)
        mStoredLooks = now;
    return written;
}

bool Document::looksChanged() const
{
    return looks() != mStoredLooks;
}

QString Document::settingsPath()
{
    return SettingsStore().path();
}

FileResult Document::saveTracks() const
{
    return AtomicFile::write(TrackListJson::filePath(), TrackListJson::toBytes(mContent.tracks));
}
