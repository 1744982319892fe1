#include "model/document/PictureFill.h"

#include "model/pictures/BitmapReader.h"
#include "model/pictures/DecoderMessages.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Far more than three lines need; a larger file is damaged.
constexpr qint64 kReadCap = 64 * 1024;
constexpr std::array<QLatin1StringView, PictureFill::paneCount> kKeys{"front"_L1, "back"_L1,
                                                                      "label"_L1};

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
    return ProgramFolder::file(u"fill.ini"_s);
}

PictureFill PictureFill::inForce()
{
    return load(filePath());
}

PictureFill PictureFill::load(const QString &path)
{
    const std::optional<QByteArray> text = FileReader::readSettings(
        path, kReadCap, "picture fill", "every picture stretches to its box");
    return text ? parse(*text, path) : PictureFill();
}

PictureFill PictureFill::parse(const QByteArray &text, const QString &source)
{
    PictureFill fill;
    const auto bad = [&source](const QString &line, const QString &why) {
        qCWarning(lcLayout).noquote()
            << u"picture fill %1: %2 ignored (%3)"_s.arg(source, line, why);
    };
    for (const QString &rawLine : QString::fromUtf8(text).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'[') || line.startsWith(u';') ||
            line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            bad(line, u"not key=value"_s);
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const auto pane = std::find(kKeys.begin(), kKeys.end(), key);
        if (pane == kKeys.end()) {
            bad(line, u"unknown pane"_s);
            continue;
        }
        if (const std::optional<Mode> mode = parseMode(line.mid(eq + 1)))
            fill.setMode(int(pane - kKeys.begin()), *mode);
        else
            bad(line, u"neither stretch, fit nor crop: the picture stretches"_s);
    }
    return fill;
}

QByteArray PictureFill::format() const
{
    QString text = u"[fill]\n"_s;
    for (int pane = 0; pane < paneCount; ++pane)
        text += u"%1=%2\n"_s.arg(kKeys[std::size_t(pane)], modeName(mode(pane)));
    return text.toUtf8();
}

FileResult PictureFill::save(const QString &path) const
{
    FileResult written = AtomicFile::write(path, format());
    if (!written)
        qCWarning(lcFiles) << "picture fill" << path << "not written:" << written.error;
    return written;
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
