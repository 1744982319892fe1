#include "model/text/CoverText.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsGroup.h"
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

// A box kept as "left,top,width,height", shares of its part; none when it is not one.
std::optional<QRectF> readBox(const QString &value)
{
    const QStringList n = value.split(u',');
    if (n.size() != 4)
        return std::nullopt;
    std::array<std::optional<double>, 4> r;
    for (qsizetype i = 0; i < 4; ++i)
        r[std::size_t(i)] = readNumber(n[i], -1.0, 2.0);
    if (!r[0] || !r[1] || !r[2] || !r[3])
        return std::nullopt;
    const QRectF box(*r[0], *r[1], *r[2], *r[3]);
    if (!CoverText::isBox(box))
        return std::nullopt;
    return box;
}

QString boxText(const QRectF &box)
{
    return u"%1,%2,%3,%4"_s.arg(number(box.x()), number(box.y()), number(box.width()),
                                number(box.height()));
}

// "#RRGGBB", or "#AARRGGBB" for a colour that lets the picture through.
QString colourText(const QColor &colour)
{
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

std::optional<QString> readColour(const QString &v, QColor &out)
{
    const QColor c = QColor::fromString(v.trimmed());
    if (!c.isValid())
        return u"not a colour"_s;
    out = QColor::fromRgba(c.rgba());
    return std::nullopt;
}

template <class Value>
typename SettingsGroup<Value>::Key
colourKey(const QString &name, typename SettingsGroup<Value>::template Member<QColor> get)
{
    return {name,
            [get](const QString &v, Value &b, const IniFile &) { return readColour(v, get(b)); },
            [get](const Value &b, IniFile &) -> std::optional<QString> {
                return colourText(get(const_cast<Value &>(b)));
            }};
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

const SettingsGroup<TextBlock> &CoverText::blockSettings()
{
    using Group = SettingsGroup<TextBlock>;
    const auto names = [](const auto &array) {
        return QList<QLatin1StringView>(array.begin(), array.end());
    };
    const auto when = [](Group::Key key, bool (*kept)(const TextBlock &)) {
        key.write = [write = key.write, kept](const TextBlock &b,
                                              IniFile &file) -> std::optional<QString> {
            return kept(b) ? write(b, file) : std::nullopt;
        };
        return key;
    };
    const auto flag = [](const QString &name, Group::Member<bool> get) {
        return Group::onOff(name, get, "yes"_L1, "no"_L1);
    };
    static const Group group = [&] {
        Group g(
            u"text.block"_s, u"text"_s,
            {Group::choice<TextBlock::Words>(
                 u"words"_s, [](TextBlock &b) -> TextBlock::Words & { return b.words; },
                 names(kWords)),
             when(Group::text(
                      u"text"_s, [](TextBlock &b) -> QString & { return b.text; }, maximumLength),
                  [](const TextBlock &b) { return b.words == TextBlock::Words::Own; }),
             Group::choice<TextBlock::Place>(
                 u"place"_s, [](TextBlock &b) -> TextBlock::Place & { return b.place; },
                 names(kPlaces)),
             {u"box"_s,
              [](const QString &v, TextBlock &b, const IniFile &) -> std::optional<QString> {
                  const std::optional<QRectF> box = readBox(v);
                  if (!box)
                      return u"not a box of four shares of the part"_s;
                  b.box = *box;
                  return std::nullopt;
              },
              [](const TextBlock &b, IniFile &) -> std::optional<QString> {
                  return boxText(b.box);
              }},
             {u"family"_s,
              [](const QString &v, TextBlock &b, const IniFile &) -> std::optional<QString> {
                  b.style.family = v.trimmed().left(200);
                  return std::nullopt;
              },
              [](const TextBlock &b, IniFile &) -> std::optional<QString> {
                  if (b.style.family.isEmpty())
                      return std::nullopt;
                  return b.style.family;
              }},
             Group::number(
                 u"size"_s, [](TextBlock &b) -> double & { return b.style.points; },
                 TextStyle::smallestPoints, TextStyle::largestPoints),
             Group::number(
                 u"minimum"_s, [](TextBlock &b) -> double & { return b.style.minimumPoints; },
                 TextStyle::smallestPoints, TextStyle::largestPoints),
             flag(u"fit"_s, [](TextBlock &b) -> bool & { return b.style.fit; }),
             flag(u"bold"_s, [](TextBlock &b) -> bool & { return b.style.bold; }),
             flag(u"italic"_s, [](TextBlock &b) -> bool & { return b.style.italic; }),
             {u"colour"_s,
              [](const QString &v, TextBlock &b, const IniFile &) -> std::optional<QString> {
                  const QColor c = QColor::fromString(v.trimmed());
                  if (!c.isValid())
                      return u"not a colour"_s;
                  b.style.colour = c;
                  return std::nullopt;
              },
              [](const TextBlock &b, IniFile &) -> std::optional<QString> {
                  return b.style.colour.name(QColor::HexRgb);
              }},
             Group::choice<TextStyle::Align>(
                 u"align"_s, [](TextBlock &b) -> TextStyle::Align & { return b.style.align; },
                 names(kAligns)),
             flag(u"shown"_s, [](TextBlock &b) -> bool & { return b.shown; }),
             when(flag(u"curved"_s, [](TextBlock &b) -> bool & { return b.curved; }),
                  [](const TextBlock &b) { return b.isArc(); }),
             when(flag(u"turned"_s, [](TextBlock &b) -> bool & { return b.turned; }),
                  [](const TextBlock &b) { return b.isSpine(); }),
             // The keys below are left out where a block keeps what earlier versions drew.
             when(Group::number(
                      u"angle"_s, [](TextBlock &b) -> double & { return b.angle; }, -36000.0,
                      36000.0),
                  [](const TextBlock &b) { return b.angle != 0.0; }),
             when(flag(u"outline"_s, [](TextBlock &b) -> bool & { return b.outline.on; }),
                  [](const TextBlock &b) { return b.outline != TextOutline(); }),
             when(colourKey<TextBlock>(u"outline.colour"_s,
                                       [](TextBlock &b) -> QColor & { return b.outline.colour; }),
                  [](const TextBlock &b) { return b.outline != TextOutline(); }),
             // In mm as written; "0.8pt" or "0.3mm" as a person may type it.
             when({u"outline.width"_s,
                   [](const QString &v, TextBlock &b, const IniFile &) -> std::optional<QString> {
                       QString t = v.trimmed().toLower();
                       double scale = 1.0;
                       if (t.endsWith(u"pt"_s)) {
                           scale = 25.4 / 72.0;
                           t.chop(2);
                       } else if (t.endsWith(u"mm"_s)) {
                           t.chop(2);
                       }
                       const std::optional<double> n = readNumber(t, 0.0, 1.0e6);
                       if (!n || *n * scale > TextOutline::widestMm)
                           return u"not a width from 0 to 5 mm"_s;
                       b.outline.mm = *n * scale;
                       return std::nullopt;
                   },
                   [](const TextBlock &b, IniFile &) -> std::optional<QString> {
                       return number(b.outline.mm);
                   }},
                  [](const TextBlock &b) { return b.outline != TextOutline(); }),
             when(flag(u"shadow"_s, [](TextBlock &b) -> bool & { return b.shadow.on; }),
                  [](const TextBlock &b) { return b.shadow != TextShadow(); }),
             when(colourKey<TextBlock>(u"shadow.colour"_s,
                                       [](TextBlock &b) -> QColor & { return b.shadow.colour; }),
                  [](const TextBlock &b) { return b.shadow != TextShadow(); }),
             when({u"shadow.offset"_s,
                   [](const QString &v, TextBlock &b, const IniFile &) -> std::optional<QString> {
                       const QStringList n = v.split(u',');
                       const std::optional<double> x =
                           readNumber(n.value(0), -TextShadow::farthestMm, TextShadow::farthestMm);
                       const std::optional<double> y =
                           readNumber(n.value(1), -TextShadow::farthestMm, TextShadow::farthestMm);
                       if (n.size() != 2 || !x || !y)
                           return u"not two distances in mm"_s;
                       b.shadow.offset = QPointF(*x, *y);
                       return std::nullopt;
                   },
                   [](const TextBlock &b, IniFile &) -> std::optional<QString> {
                       return u"%1,%2"_s.arg(number(b.shadow.offset.x()),
                                             number(b.shadow.offset.y()));
                   }},
                  [](const TextBlock &b) { return b.shadow != TextShadow(); }),
             when(Group::number(
                      u"arc.inset"_s, [](TextBlock &b) -> double & { return b.arcInset; }, 0.0,
                      60.0),
                  [](const TextBlock &b) { return b.arcInset != TextBlock::arcInsetMm; }),
             when(
                 Group::number(
                     u"arc.span"_s, [](TextBlock &b) -> double & { return b.arcSpan; }, 1.0, 360.0),
                 [](const TextBlock &b) { return b.arcSpan != TextBlock::arcSpanDegrees; }),
             when({u"arc.start"_s,
                   [](const QString &v, TextBlock &b, const IniFile &) -> std::optional<QString> {
                       const std::optional<double> n = readNumber(v, -36000.0, 36000.0);
                       if (!n)
                           return u"not an angle in degrees"_s;
                       b.arcStart = *n;
                       return std::nullopt;
                   },
                   [](const TextBlock &b, IniFile &) -> std::optional<QString> {
                       return number(b.arcStart.value_or(0.0));
                   }},
                  [](const TextBlock &b) { return b.arcStart.has_value(); })},
            // A later version's keys are left for it.
            Group::Unknown::LeftForLaterVersions);
        g.setFinish([](TextBlock &b) {
            b.style.minimumPoints = std::min(b.style.minimumPoints, b.style.points);
        });
        return g;
    }();
    return group;
}

TextStyle CoverText::trackStyle() const
{
    TextStyle s;
    if (!parts[1].isEmpty()) {
        s.family = parts[1].front().style.family;
        s.colour = parts[1].front().style.colour;
    }
    if (tracks.family)
        s.family = *tracks.family;
    if (tracks.colour)
        s.colour = *tracks.colour;
    s.points = tracks.points;
    s.minimumPoints = std::min(tracks.minimumPoints, tracks.points);
    s.fit = tracks.fit;
    s.bold = tracks.bold;
    s.italic = tracks.italic;
    s.align = TextStyle::Align::Left;
    return s;
}

const SettingsGroup<TrackListStyle> &CoverText::trackSettings()
{
    using Group = SettingsGroup<TrackListStyle>;
    static const Group group = [] {
        const auto flag = [](const QString &name, Group::Member<bool> get) {
            return Group::onOff(name, get, "yes"_L1, "no"_L1);
        };
        Group g(
            u"text.tracks"_s, u"track list"_s,
            {{u"family"_s,
              [](const QString &v, TrackListStyle &t, const IniFile &) -> std::optional<QString> {
                  t.family = v.trimmed().left(200);
                  return std::nullopt;
              },
              [](const TrackListStyle &t, IniFile &) { return t.family; }},
             {u"colour"_s,
              [](const QString &v, TrackListStyle &t, const IniFile &) -> std::optional<QString> {
                  QColor c;
                  if (std::optional<QString> why = readColour(v, c))
                      return why;
                  t.colour = c;
                  return std::nullopt;
              },
              [](const TrackListStyle &t, IniFile &) -> std::optional<QString> {
                  if (!t.colour)
                      return std::nullopt;
                  return colourText(*t.colour);
              }},
             Group::number(
                 u"size"_s, [](TrackListStyle &t) -> double & { return t.points; },
                 TextStyle::smallestPoints, TextStyle::largestPoints),
             Group::number(
                 u"minimum"_s, [](TrackListStyle &t) -> double & { return t.minimumPoints; },
                 TextStyle::smallestPoints, TextStyle::largestPoints),
             flag(u"fit"_s, [](TrackListStyle &t) -> bool & { return t.fit; }),
             flag(u"bold"_s, [](TrackListStyle &t) -> bool & { return t.bold; }),
             flag(u"italic"_s, [](TrackListStyle &t) -> bool & { return t.italic; }),
             {u"columns"_s,
              [](const QString &v, TrackListStyle &t, const IniFile &) -> std::optional<QString> {
                  const std::optional<double> n = readNumber(v, 0, TrackListStyle::mostColumns);
                  if (!n || *n != std::floor(*n))
                      return u"not a number of columns from 0 to 3"_s;
                  t.columns = int(*n);
                  return std::nullopt;
              },
              [](const TrackListStyle &t, IniFile &) -> std::optional<QString> {
                  return QString::number(t.columns);
              }},
             {u"box"_s,
              [](const QString &v, TrackListStyle &t, const IniFile &) -> std::optional<QString> {
                  const std::optional<QRectF> box = readBox(v);
                  if (!box)
                      return u"not a box of four shares of the part"_s;
                  t.box = *box;
                  return std::nullopt;
              },
              [](const TrackListStyle &t, IniFile &) -> std::optional<QString> {
                  if (t.box.isNull())
                      return std::nullopt;
                  return boxText(t.box);
              }}},
            Group::Unknown::LeftForLaterVersions);
        g.setFinish(
            [](TrackListStyle &t) { t.minimumPoints = std::min(t.minimumPoints, t.points); });
        return g;
    }();
    return group;
}

const SettingsGroup<CoverText> &CoverText::settings()
{
    using Group = SettingsGroup<CoverText>;
    static const Group group = [] {
        const QString prefix = kGroup.toString() + u'.';
        Group g(
            kGroup.toString(), u"text"_s,
            {Group::text(
                 u"title"_s, [](CoverText &t) -> QString & { return t.title; }, maximumLength),
             Group::text(
                 u"artist"_s, [](CoverText &t) -> QString & { return t.artist; }, maximumLength),
             Group::text(
                 u"spine"_s, [](CoverText &t) -> QString & { return t.spine; }, maximumLength),
             // A part without its key keeps its defaults; "front.blocks=0" empties it.
             Group::list<TextBlock>(
                 u"front.blocks"_s, [](CoverText &t) -> QList<TextBlock> & { return t.parts[0]; },
                 prefix + kPartKeys[0] + u'.', blockSettings()),
             Group::list<TextBlock>(
                 u"back.blocks"_s, [](CoverText &t) -> QList<TextBlock> & { return t.parts[1]; },
                 prefix + kPartKeys[1] + u'.', blockSettings()),
             Group::list<TextBlock>(
                 u"label.blocks"_s, [](CoverText &t) -> QList<TextBlock> & { return t.parts[2]; },
                 prefix + kPartKeys[2] + u'.', blockSettings()),
             // The track list's own style, in a group of its own; none where it keeps what
             // earlier versions gave it.
             {u"tracks"_s,
              [](const QString &, CoverText &t, const IniFile &file) -> std::optional<QString> {
                  t.tracks = trackSettings().read(file);
                  return std::nullopt;
              },
              [](const CoverText &t, IniFile &file) -> std::optional<QString> {
                  file.removeGroups(trackSettings().name());
                  if (t.tracks == TrackListStyle())
                      return std::nullopt;
                  (void)file.appendGroup(trackSettings().name());
                  trackSettings().write(t.tracks, file);
                  return trackSettings().name();
              }}},
            Group::Unknown::LeftForLaterVersions);
        g.setDefault(defaults());
        return g;
    }();
    return group;
}
