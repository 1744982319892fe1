#include "model/text/CoverText.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "platform/Logging.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kGroup = u"text";
constexpr std::array<QLatin1StringView, CoverText::partCount> kPartKeys{"front"_L1, "back"_L1,
                                                                        "label"_L1};
constexpr std::array<QLatin1StringView, 4> kWords{"own"_L1, "title"_L1, "artist"_L1, "spine"_L1};
constexpr std::array<QLatin1StringView, 5> kPlaces{"box"_L1, "arc-top"_L1, "arc-bottom"_L1,
                                                   "spine-left"_L1, "spine-right"_L1};
constexpr std::array<QLatin1StringView, 3> kAligns{"left"_L1, "centre"_L1, "right"_L1};

template <typename Enum, std::size_t N>
std::optional<Enum> named(const std::array<QLatin1StringView, N> &names, const QString &value)
{
    const QString v = value.trimmed().toLower();
    for (std::size_t i = 0; i < N; ++i)
        if (v == names[i])
            return Enum(i);
    return std::nullopt;
}

QString yesNo(bool value)
{
    return value ? u"yes"_s : u"no"_s;
}

std::optional<bool> readYesNo(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == "yes"_L1 || v == "true"_L1 || v == "1"_L1)
        return true;
    if (v == "no"_L1 || v == "false"_L1 || v == "0"_L1)
        return false;
    return std::nullopt;
}

std::optional<double> readNumber(const QString &value, double low, double high)
{
    bool ok = false;
    const double n = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(n) || n < low || n > high)
        return std::nullopt;
    return n;
}

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

QString groupName(int part, int index)
{
    return u"%1.%2.%3"_s.arg(kGroup).arg(kPartKeys[std::size_t(part)]).arg(index + 1);
}

TextBlock titleBlock(QRectF box, double points)
{
    TextBlock b;
    b.words = TextBlock::Words::Title;
    b.box = box;
    b.style.points = points;
    b.style.minimumPoints = 8;
    b.style.bold = true;
    return b;
}

TextBlock artistBlock(QRectF box, double points)
{
    TextBlock b;
    b.words = TextBlock::Words::Artist;
    b.box = box;
    b.style.points = points;
    b.style.minimumPoints = 6;
    return b;
}

} // namespace

CoverText CoverText::defaults()
{
    CoverText t;
    t.parts[0] = {titleBlock({0.06, 0.05, 0.88, 0.2}, 28),
                  artistBlock({0.06, 0.25, 0.88, 0.1}, 16)};
    for (const TextBlock::Place side :
         {TextBlock::Place::SpineLeft, TextBlock::Place::SpineRight}) {
        TextBlock spine;
        spine.words = TextBlock::Words::Spine;
        spine.place = side;
        spine.style.points = 9;
        spine.style.minimumPoints = 5;
        spine.style.bold = true;
        t.parts[1] << spine;
    }
    TextBlock title = titleBlock({0.22, 0.1, 0.56, 0.16}, 16);
    title.place = TextBlock::Place::ArcTop;
    TextBlock artist = artistBlock({0.22, 0.74, 0.56, 0.16}, 12);
    artist.place = TextBlock::Place::ArcBottom;
    t.parts[2] = {title, artist};
    return t;
}

TextBlock CoverText::freeBlock(int part)
{
    TextBlock b;
    // On the back, between the spines and below the top; elsewhere in the lower middle.
    b.box = part == 1 ? QRectF(0.08, 0.08, 0.84, 0.84) : QRectF(0.1, 0.6, 0.8, 0.2);
    b.style.points = part == 1 ? 10 : 14;
    b.style.minimumPoints = 5;
    if (part == 1)
        b.style.align = TextStyle::Align::Left;
    return b;
}

QString CoverText::spineWords() const
{
    if (!spine.trimmed().isEmpty())
        return spine;
    const QString a = artist.trimmed(), t = title.trimmed();
    if (a.isEmpty() || t.isEmpty())
        return a.isEmpty() ? t : a;
    return a + u" \u2014 "_s + t;
}

QString CoverText::words(const TextBlock &block) const
{
    if (!block.shown)
        return {};
    switch (block.words) {
    case TextBlock::Words::Own: return block.text;
    case TextBlock::Words::Title: return title;
    case TextBlock::Words::Artist: return artist;
    case TextBlock::Words::Spine: return spineWords();
    }
    return {};
}

bool CoverText::hasWords(int part) const
{
    if (part < 0 || part >= partCount)
        return false;
    for (const TextBlock &b : parts[std::size_t(part)])
        if (!words(b).trimmed().isEmpty())
            return true;
    return false;
}

QString CoverText::partName(int part)
{
    switch (part) {
    case 0: return u"front cover"_s;
    case 1: return u"back cover"_s;
    case 2: return u"label"_s;
    }
    return {};
}

QString CoverText::blockName(int part, int index) const
{
    if (part < 0 || part >= partCount || index < 0 || index >= parts[std::size_t(part)].size())
        return {};
    const TextBlock &b = parts[std::size_t(part)][index];
    if (b.place == TextBlock::Place::SpineLeft)
        return u"left spine"_s;
    if (b.place == TextBlock::Place::SpineRight)
        return u"right spine"_s;
    switch (b.words) {
    case TextBlock::Words::Title: return u"title"_s;
    case TextBlock::Words::Artist: return u"artist"_s;
    case TextBlock::Words::Spine: return u"spine"_s;
    case TextBlock::Words::Own: break;
    }
    int own = 0;
    for (int i = 0; i <= index; ++i)
        if (parts[std::size_t(part)][i].words == TextBlock::Words::Own)
            ++own;
    return u"text %1"_s.arg(own);
}

QLatin1StringView CoverText::name(TextBlock::Words words)
{
    return kWords[std::size_t(words)];
}

QLatin1StringView CoverText::name(TextBlock::Place place)
{
    return kPlaces[std::size_t(place)];
}

QLatin1StringView CoverText::name(TextStyle::Align align)
{
    return kAligns[std::size_t(align)];
}

std::optional<TextBlock::Words> CoverText::wordsNamed(const QString &name)
{
    return named<TextBlock::Words>(kWords, name);
}

std::optional<TextBlock::Place> CoverText::placeNamed(const QString &name)
{
    return named<TextBlock::Place>(kPlaces, name);
}

std::optional<TextStyle::Align> CoverText::alignNamed(const QString &name)
{
    return named<TextStyle::Align>(kAligns, name);
}

bool CoverText::isBox(const QRectF &box)
{
    const auto within = [](double v) { return std::isfinite(v) && v >= -1.0 && v <= 2.0; };
    return within(box.x()) && within(box.y()) && within(box.width()) && within(box.height()) &&
           box.width() > 0 && box.height() > 0;
}

QString CoverText::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            continue;
        else
            out += c;
    }
    return out;
}

QString CoverText::unescape(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += next == u'n' ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}

QString CoverText::filePath()
{
    return SettingsFile::path();
}

CoverText CoverText::inForce()
{
    return load(filePath());
}

CoverText CoverText::load(const QString &path)
{
    return fromIni(SettingsFile::read(path));
}

CoverText CoverText::fromIni(const IniFile &file)
{
    CoverText t = defaults();
    const IniFile::Group *album = file.group(kGroup);
    if (!album)
        return t;
    const auto value = [](const IniFile::Group &g, QStringView key) -> std::optional<QString> {
        if (const IniFile::Line *line = g.entry(key))
            return unescape(line->value).left(maximumLength);
        return std::nullopt;
    };
    t.title = value(*album, u"title").value_or(QString());
    t.artist = value(*album, u"artist").value_or(QString());
    t.spine = value(*album, u"spine").value_or(QString());

    for (int part = 0; part < partCount; ++part) {
        QList<TextBlock> blocks;
        // A part with no block groups at all keeps its defaults; "blocks=0" empties it.
        const IniFile::Line *count = album->entry(u"%1.blocks"_s.arg(kPartKeys[std::size_t(part)]));
        if (!count)
            continue;
        for (int index = 0;; ++index) {
            const IniFile::Group *g = file.group(groupName(part, index));
            if (!g)
                break;
            TextBlock b;
            const auto bad = [&](const IniFile::Line &line, const QString &why) {
                qCWarning(lcLayout).noquote() << u"%1: text: %2=%3 ignored (%4)"_s.arg(
                    file.where(line), line.key, line.value.trimmed().left(80), why);
            };
            for (const IniFile::Line &line : g->lines) {
                if (line.kind != IniFile::Line::Kind::Entry)
                    continue;
                const QString &k = line.key;
                const QString &v = line.value;
                bool ok = true;
                if (k == "words"_L1) {
                    const auto w = named<TextBlock::Words>(kWords, v);
                    ok = bool(w);
                    if (w)
                        b.words = *w;
                } else if (k == "text"_L1) {
                    b.text = unescape(v).left(maximumLength);
                } else if (k == "place"_L1) {
                    const auto p = named<TextBlock::Place>(kPlaces, v);
                    ok = bool(p);
                    if (p)
                        b.place = *p;
                } else if (k == "box"_L1) {
                    const QStringList n = v.split(u',');
                    std::array<std::optional<double>, 4> r;
                    for (qsizetype i = 0; i < 4 && i < n.size(); ++i)
                        r[std::size_t(i)] = readNumber(n[i], -1.0, 2.0);
                    ok = n.size() == 4 && r[0] && r[1] && r[2] && r[3] &&
                         isBox(QRectF(*r[0], *r[1], *r[2], *r[3]));
                    if (ok)
                        b.box = QRectF(*r[0], *r[1], *r[2], *r[3]);
                } else if (k == "family"_L1) {
                    b.style.family = v.trimmed().left(200);
                } else if (k == "size"_L1 || k == "minimum"_L1) {
                    const auto n =
                        readNumber(v, TextStyle::smallestPoints, TextStyle::largestPoints);
                    ok = bool(n);
                    if (n)
                        (k == "size"_L1 ? b.style.points : b.style.minimumPoints) = *n;
                } else if (k == "colour"_L1) {
                    const QColor c = QColor::fromString(v.trimmed());
                    ok = c.isValid();
                    if (ok)
                        b.style.colour = c;
                } else if (k == "align"_L1) {
                    const auto a = named<TextStyle::Align>(kAligns, v);
                    ok = bool(a);
                    if (a)
                        b.style.align = *a;
                } else if (k == "fit"_L1 || k == "bold"_L1 || k == "italic"_L1 || k == "shown"_L1 ||
                           k == "curved"_L1 || k == "turned"_L1) {
                    const std::optional<bool> y = readYesNo(v);
                    ok = bool(y);
                    if (y) {
                        bool &flag = k == "fit"_L1      ? b.style.fit
                                     : k == "bold"_L1   ? b.style.bold
                                     : k == "italic"_L1 ? b.style.italic
                                     : k == "shown"_L1  ? b.shown
                                     : k == "curved"_L1 ? b.curved
                                                        : b.turned;
                        flag = *y;
                    }
                } else {
                    // A later version's key: left for it.
                    continue;
                }
                if (!ok)
                    bad(line, u"not a value this setting takes"_s);
            }
            b.style.minimumPoints = std::min(b.style.minimumPoints, b.style.points);
            blocks << b;
        }
        t.parts[std::size_t(part)] = blocks;
    }
    return t;
}

void CoverText::store(IniFile &file) const
{
    // Old block groups go first, so that a part with fewer blocks leaves none behind.
    for (int part = 0; part < partCount; ++part)
        for (int index = 0; file.group(groupName(part, index)); ++index)
            file.removeGroups(groupName(part, index));
    IniFile::Group &album = file.ensureGroup(kGroup.toString());
    album.set(u"title"_s, escape(title));
    album.set(u"artist"_s, escape(artist));
    album.set(u"spine"_s, escape(spine));
    for (int part = 0; part < partCount; ++part)
        album.set(u"%1.blocks"_s.arg(kPartKeys[std::size_t(part)]),
                  QString::number(parts[std::size_t(part)].size()));
    for (int part = 0; part < partCount; ++part) {
        const QList<TextBlock> &blocks = parts[std::size_t(part)];
        for (int index = 0; index < blocks.size(); ++index) {
            const TextBlock &b = blocks[index];
            IniFile::Group &g = file.appendGroup(groupName(part, index));
            g.set(u"words"_s, kWords[std::size_t(b.words)]);
            if (b.words == TextBlock::Words::Own)
                g.set(u"text"_s, escape(b.text));
            g.set(u"place"_s, kPlaces[std::size_t(b.place)]);
            g.set(u"box"_s, u"%1,%2,%3,%4"_s.arg(number(b.box.x()), number(b.box.y()),
                                                 number(b.box.width()), number(b.box.height())));
            if (!b.style.family.isEmpty())
                g.set(u"family"_s, b.style.family);
            g.set(u"size"_s, number(b.style.points));
            g.set(u"minimum"_s, number(b.style.minimumPoints));
            g.set(u"fit"_s, yesNo(b.style.fit));
            g.set(u"bold"_s, yesNo(b.style.bold));
            g.set(u"italic"_s, yesNo(b.style.italic));
            g.set(u"colour"_s, b.style.colour.name(QColor::HexRgb));
            g.set(u"align"_s, kAligns[std::size_t(b.style.align)]);
            g.set(u"shown"_s, yesNo(b.shown));
            if (b.isArc())
                g.set(u"curved"_s, yesNo(b.curved));
            if (b.isSpine())
                g.set(u"turned"_s, yesNo(b.turned));
        }
    }
}

FileResult CoverText::save(const QString &path) const
{
    return SettingsFile::update(path, [this](IniFile &file) { store(file); });
}
