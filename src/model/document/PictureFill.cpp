#include "model/document/PictureFill.h"

#include "model/pictures/BitmapReader.h"
#include "model/pictures/PictureLoader.h"
#include "model/settings/SettingsGroup.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

PictureFill::Mode PictureFill::mode(int pane) const
{
    if (pane < 0 || pane >= paneCount)
        return Mode::Stretch;
    return mModes[std::size_t(pane)];
}

void PictureFill::setMode(int pane, Mode mode)
{
    if (pane >= 0 && pane < paneCount)
        mModes[std::size_t(pane)] = mode;
}

PictureFill::Placement PictureFill::place(Mode mode, const QRectF &box, QSize pixels)
{
    const QRectF area = box.normalized();
    if (mode == Mode::Stretch || area.isEmpty() || pixels.isEmpty())
        return {box, {}};
    const double across = area.width() / pixels.width();
    const double down = area.height() / pixels.height();
    const double scale = mode == Mode::Fit ? std::min(across, down) : std::max(across, down);
    QRectF picture(0, 0, pixels.width() * scale, pixels.height() * scale);
    picture.moveCenter(area.center());
    // Keep the box's direction, so that the renderer mirrors the picture as before.
    if (box.width() < 0)
        picture = QRectF(picture.right(), picture.top(), -picture.width(), picture.height());
    if (box.height() < 0)
        picture = QRectF(picture.left(), picture.bottom(), picture.width(), -picture.height());
    return {picture, mode == Mode::Crop ? area : QRectF()};
}

void PictureFill::apply(QRectF &picture, QRectF &crop, Mode mode, QSize pixels)
{
    if (mode == Mode::Stretch)
        return;
    const Placement placed = place(mode, picture, pixels);
    picture = placed.picture;
    crop = placed.crop;
}

QSize PictureFill::pixelSize(const QString &path)
{
    // Only a regular file is opened: a FIFO in a picture's place must not block a print.
    if (!QFileInfo(path).isFile())
        return {};
    BitmapReader bitmap(path);
    if (bitmap.open())
        return bitmap.size();
    return PictureLoader::uprightSize(path);
}

const SettingsGroup<PictureFill> &PictureFill::settings()
{
    using Group = SettingsGroup<PictureFill>;
    const QList<QLatin1StringView> modes{"stretch"_L1, "fit"_L1, "crop"_L1};
    static const Group group(
        u"fill"_s, u"picture fill"_s,
        {Group::choice<Mode>(
             u"front"_s, [](PictureFill &f) -> Mode & { return f.mModes[0]; }, modes),
         Group::choice<Mode>(
             u"back"_s, [](PictureFill &f) -> Mode & { return f.mModes[1]; }, modes),
         Group::choice<Mode>(
             u"label"_s, [](PictureFill &f) -> Mode & { return f.mModes[2]; }, modes)});
    return group;
}

std::optional<PictureFill::Mode> PictureFill::parseMode(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == "stretch"_L1)
        return Mode::Stretch;
    if (t == "fit"_L1)
        return Mode::Fit;
    if (t == "crop"_L1)
        return Mode::Crop;
    return std::nullopt;
}

QString PictureFill::modeName(Mode mode)
{
    switch (mode) {
    case Mode::Stretch: return u"stretch"_s;
    case Mode::Fit: return u"fit"_s;
    case Mode::Crop: return u"crop"_s;
    }
    return {};
}
