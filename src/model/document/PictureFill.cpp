#include "model/document/PictureFill.h"

#include "model/pictures/BitmapReader.h"
#include "model/pictures/DecoderMessages.h"
#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kGroup = u"fill";
constexpr std::array<QLatin1StringView, PictureFill::paneCount> kKeys{"front"_L1, "back"_L1,
                                                                      "label"_L1};

// A value that does not read leaves its pane stretched, and is logged with its file and line.
PictureFill fromEntries(const QList<IniFile::Line> &entries, const IniFile &file)
{
    PictureFill fill;
    for (const IniFile::Line &line : entries) {
        const auto bad = [&](const QString &why) {
            qCWarning(lcLayout).noquote() << u"%1: picture fill: %2=%3 ignored (%4)"_s.arg(
                file.where(line), line.key, line.value.trimmed().left(80), why);
        };
        const auto pane = std::find(kKeys.begin(), kKeys.end(), line.key);
        if (pane == kKeys.end())
            bad(u"unknown pane"_s);
        else if (const std::optional<PictureFill::Mode> mode = PictureFill::parseMode(line.value))
            fill.setMode(int(pane - kKeys.begin()), *mode);
        else
            bad(u"neither stretch, fit nor crop: the picture stretches"_s);
    }
    return fill;
}

} // namespace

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

void PictureFill::apply(PageDescription::Item &item, Mode mode, QSize pixels)
{
    if (item.kind != PageDescription::Item::Kind::Picture || mode == Mode::Stretch)
        return;
    const Placement placed = place(mode, item.mm, pixels);
    item.mm = placed.picture;
    item.crop = placed.crop;
}

QSize PictureFill::pixelSize(const QString &path)
{
    // Only a regular file is opened: a FIFO in a picture's place must not block a print.
    if (!QFileInfo(path).isFile())
        return {};
    BitmapReader bitmap(path);
    if (bitmap.open())
        return bitmap.size();
    // A damaged picture is said once, where it is read; its size is asked for quietly.
    const DecoderMessages quiet;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize size = reader.size();
    // A turned photo is drawn upright, so its box sees the turned size.
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

QString PictureFill::filePath()
{
    return SettingsFile::path();
}

PictureFill PictureFill::inForce()
{
    return load(filePath());
}

PictureFill PictureFill::load(const QString &path)
{
    return fromIni(SettingsFile::read(path));
}

PictureFill PictureFill::fromIni(const IniFile &file)
{
    return fromEntries(file.entries(kGroup), file);
}

PictureFill PictureFill::parse(const QByteArray &text, const QString &source)
{
    const IniFile file = IniFile::parse(text, source);
    return fromEntries(file.allEntries(), file);
}

void PictureFill::store(IniFile &file) const
{
    IniFile::Group &group = file.ensureGroup(kGroup.toString());
    for (int pane = 0; pane < paneCount; ++pane)
        group.set(QString(kKeys[std::size_t(pane)]), modeName(mode(pane)));
}

FileResult PictureFill::save(const QString &path) const
{
    return SettingsFile::update(path, [this](IniFile &file) { store(file); });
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
