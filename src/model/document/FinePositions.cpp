#include "model/document/FinePositions.h"

#include "model/document/LayoutPresets.h"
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
constexpr qint64 kReadCap = 64 * 1024;
}

FinePositions::Remainders FinePositions::remainders(const LayoutFields::Texts &fields) const
{
    Remainders r{};
    for (std::size_t i = 0; i < r.size(); ++i)
        if (entries[i] && entries[i]->value == fields[i])
            r[i] = entries[i]->remainder;
    return r;
}

void FinePositions::take(const PresetApplication &applied)
{
    take(applied.fields, applied.remainders);
}

void FinePositions::take(const LayoutFields::Texts &fields, const Taken &remainders)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (remainders[i])
            entries[i] = Entry{fields[i], *remainders[i]};
}

QString FinePositions::filePath()
{
    return ProgramFiles::path(ProgramFiles::File::FinePositions);
}

FinePositions FinePositions::inForce()
{
    return load(filePath());
}

FinePositions FinePositions::load(const QString &path)
{
    const std::optional<QByteArray> text =
        FileReader::readSettings(path, kReadCap, "fine positions", "whole millimetres only");
    return text ? parse(*text, path) : FinePositions();
}

FinePositions FinePositions::parse(const QByteArray &text, const QString &source)
{
    FinePositions fine;
    for (const QString &raw : QString::fromUtf8(text).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'[') || line.startsWith(u';') ||
            line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? QString() : line.left(eq).trimmed();
        const LayoutField *field = LayoutFields::byWidget(key);
        const QStringList parts = line.mid(eq + 1).split(u' ', Qt::SkipEmptyParts);
        bool ok = false;
        const double remainder = parts.size() == 2 ? QLocale::c().toDouble(parts[1], &ok) : 0.0;
        if (!field || key != field->widget || !ok || !std::isfinite(remainder) ||
            std::abs(remainder) >= largestRemainder) {
            qCWarning(lcLayout).noquote()
                << u"fine positions %1: \"%2\" ignored"_s.arg(source, line);
            continue;
        }
        fine.entries[std::size_t(field->line)] = Entry{parts[0], remainder};
    }
    return fine;
}

QByteArray FinePositions::format() const
{
    QString out = u"[finepos]\n"_s;
    for (const LayoutField &field : LayoutFields::all())
        if (const auto &e = entries[std::size_t(field.line)])
            out += u"%1=%2 %3\n"_s.arg(QString(field.widget), e->value,
                                       QLocale::c().toString(e->remainder, 'g', 12));
    return out.toUtf8();
}

FileResult FinePositions::save(const QString &path) const
{
    FileResult written = AtomicFile::write(path, format());
    if (!written)
        qCWarning(lcFiles) << "fine positions" << path << "not written:" << written.error;
    return written;
}
