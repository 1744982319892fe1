#include "model/document/LabelSettings.h"

#include "model/settings/ProgramFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFileInfo>
#include <QLocale>
#include <QStringList>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Far more than a settings file of a few lines needs; a larger file is damaged.
constexpr qint64 kReadCap = 64 * 1024;

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> onOff(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == "true"_L1 || t == "on"_L1 || t == "1"_L1 || t == "yes"_L1)
        return true;
    if (t == "false"_L1 || t == "off"_L1 || t == "0"_L1 || t == "no"_L1)
        return false;
    return std::nullopt;
}

QString millimetres(double value)
{
    return QLocale::c().toString(value, 'g', 10);
}

void setError(QString *error, const QString &why)
{
    if (error)
        *error = why;
}

} // namespace

QString LabelSettings::filePath()
{
    return ProgramFiles::path(ProgramFiles::File::Label);
}

LabelSettings LabelSettings::inForce()
{
    return load(filePath());
}

LabelSettings LabelSettings::load(const QString &path)
{
    const std::optional<QByteArray> text =
        FileReader::readSettings(path, kReadCap, "label settings", "using the defaults");
    return text ? parse(*text, path) : LabelSettings();
}

LabelSettings LabelSettings::parse(const QByteArray &text, const QString &source)
{
    LabelSettings s;
    const auto bad = [&source](const QString &key, const QString &value, const QString &why) {
        qCWarning(lcLayout).noquote()
            << u"label settings %1: %2=%3 ignored (%4)"_s.arg(source, key, value, why);
    };
    for (const QString &rawLine : QString::fromUtf8(text).split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'[') || line.startsWith(u';') ||
            line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            bad(line, {}, u"not key=value"_s);
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        QString why;
        if (key == "shape"_L1) {
            if (const auto shape = parseShape(value, &why))
                s.shape = *shape;
            else
                bad(key, value, why);
        } else if (key == "hole"_L1) {
            if (const auto hole = parseHole(value, &why))
                s.hole = *hole;
            else
                bad(key, value, why);
        } else if (key == "bleed"_L1) {
            if (const auto bleed = parseBleed(value, &why))
                s.bleed = *bleed;
            else
                bad(key, value, why);
        } else if (key == "cutLines"_L1 || key == "foldLines"_L1) {
            if (const auto on = onOff(value))
                (key == "cutLines"_L1 ? s.cutLines : s.foldLines) = *on;
            else
                bad(key, value, u"neither true nor false"_s);
        } else {
            bad(key, value, u"unknown setting"_s);
        }
    }
    return s;
}

QByteArray LabelSettings::format() const
{
    const QString text =
        u"[label]\nshape=%1\nhole=%2\nbleed=%3\ncutLines=%4\n"
        u"\n[back]\nfoldLines=%5\n"_s.arg(shapeName(shape), hole ? millimetres(*hole) : u"none"_s,
                                          millimetres(bleed), cutLines ? u"true"_s : u"false"_s,
                                          foldLines ? u"true"_s : u"false"_s);
    return text.toUtf8();
}

FileResult LabelSettings::save(const QString &path) const
{
    FileResult written = AtomicFile::write(path, format());
    if (!written)
        qCWarning(lcFiles) << "label settings" << path << "not written:" << written.error;
    return written;
}

std::optional<LabelSettings::Shape> LabelSettings::parseShape(const QString &text, QString *error)
{
    const QString t = text.trimmed().toLower();
    if (t == "square"_L1)
        return Shape::Square;
    // One word a shape, the word the program writes: "round" or "disk" would be spellings
    // that scripts and settings files come to depend on without their being told.
    if (t == "disc"_L1)
        return Shape::Disc;
    setError(error, u"the label shape is square or disc"_s);
    return std::nullopt;
}

std::optional<std::optional<double>> LabelSettings::parseHole(const QString &text, QString *error)
{
    if (text.trimmed().compare("none"_L1, Qt::CaseInsensitive) == 0)
        return std::optional<double>();
    const std::optional<double> mm = number(text);
    if (!mm || *mm < minimumHole || *mm > maximumHole) {
        setError(error, u"the hole is a diameter from %1 to %2 mm, or none"_s.arg(
                            millimetres(minimumHole), millimetres(maximumHole)));
        return std::nullopt;
    }
    return std::optional<double>(*mm);
}

std::optional<double> LabelSettings::parseBleed(const QString &text, QString *error)
{
    const std::optional<double> mm = number(text);
    if (!mm || *mm < 0.0 || *mm > maximumBleed) {
        setError(error, u"the bleed is from 0 to %1 mm"_s.arg(millimetres(maximumBleed)));
        return std::nullopt;
    }
    return mm;
}

QString LabelSettings::shapeName(Shape shape)
{
    return shape == Shape::Disc ? u"disc"_s : u"square"_s;
}

QString LabelSettings::holeText(const std::optional<double> &hole)
{
    return hole ? u"%1 mm"_s.arg(millimetres(*hole)) : u"none"_s;
}
