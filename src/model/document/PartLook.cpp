/*
 * Turns a part's picture placement and colour into the values kept in the settings, and lays a
 * kept placement back onto a picture. of() takes the look, settings() describes how its values are
 * read and written as text, and placeOnto() applies it. placeOnto() does not compare pictures, so
 * its caller must check that the look belongs to the one at hand.
 */
#include "model/document/PartLook.h"

#include "model/document/PicturePlacement.h"
#include "model/settings/SettingsGroup.h"

using namespace Qt::StringLiterals;

PartLook PartLook::of(const PartPicture &picture, const QColor &colour)
{
    // Filled by position, so the order must follow the fields of PartLook.
    PartLook look{picture.origin, picture.cropOffset.x(), picture.cropOffset.y(),
                  picture.zoom,   picture.quarterTurns,   picture.mirrored,
                  colour};
    // No placement is no one picture's.
    if (look.across == 0 && look.down == 0 && look.zoom == 1 && look.quarterTurns == 0 &&
        !look.mirrored)
        look.picture.clear();
    return look;
}

void PartLook::placeOnto(PartPicture &picture) const
{
    picture.cropOffset = {across, down};
    picture.zoom = zoom;
    picture.quarterTurns = quarterTurns;
    picture.mirrored = mirrored;
}

QString PartLook::groupName(int part)
{
    static const QString names[] = {u"front part"_s, u"back part"_s, u"label part"_s};
    // A number outside 0 to 2 gives an empty name.
    return part >= 0 && part < 3 ? names[part] : QString();
}

const SettingsGroup<PartLook> &PartLook::settings()
{
    using Group = SettingsGroup<PartLook>;
    // "#rrggbb" as colour pickers spell it, or "none".
    const Group::Key colour{
        u"colour"_s,
        [](const QString &text, PartLook &look, const IniFile &) -> std::optional<QString> {
            const QString t = text.trimmed();
            if (t.compare("none"_L1, Qt::CaseInsensitive) == 0 || t.isEmpty()) {
                look.colour = QColor();
                return std::nullopt;
            }
            const QColor c = QColor::fromString(t);
            // QColor also reads names and shorter forms, so "red" and "#f00" are valid colours
            // there; the sign and the length of 7 let only #rrggbb through.
            if (!t.startsWith(u'#') || t.size() != 7 || !c.isValid())
                return u"neither none nor a colour #rrggbb"_s;
            look.colour = c;
            return std::nullopt;
        },
        [](const PartLook &look, IniFile &) -> std::optional<QString> {
            return look.colour.isValid() ? look.colour.name(QColor::HexRgb) : u"none"_s;
        }};
    // The limits are those PartPicture gives for a crop and a zoom. Turns are written in degrees
    // but held as quarter turns, so the order of the words matters: "180" is 2.
    static const Group group(
        u"front part"_s, u"part"_s,
        {Group::text(
             u"picture"_s, [](PartLook &l) -> QString & { return l.picture; }, 4096),
         Group::number(
             u"across"_s, [](PartLook &l) -> double & { return l.across; }, -1.0, 1.0),
         Group::number(
             u"down"_s, [](PartLook &l) -> double & { return l.down; }, -1.0, 1.0),
         Group::number(
             u"zoom"_s, [](PartLook &l) -> double & { return l.zoom; }, 1.0,
             PicturePlacement::maximumZoom),
         Group::choice<int>(u"turn"_s, [](PartLook &l) -> int & { return l.quarterTurns; },
                            {"0"_L1, "90"_L1, "180"_L1, "270"_L1}),
         Group::onOff(
             u"mirrored"_s, [](PartLook &l) -> bool & { return l.mirrored; }, "yes"_L1, "no"_L1),
         colour});
    return group;
}
