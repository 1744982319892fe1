#include "model/settings/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

IniFile::Line readLine(const QString &raw, int number)
{
    IniFile::Line line;
    line.raw = raw;
    line.number = number;
    QStringView text(raw);
    if (text.endsWith(u'\r'))
        text.chop(1);
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        line.kind = IniFile::Line::Kind::Blank;
    } else if (trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
        line.kind = IniFile::Line::Kind::Comment;
    } else {
        const qsizetype equals = text.indexOf(u'=');
        const QStringView key = equals < 0 ? QStringView() : text.first(equals).trimmed();
        if (key.isEmpty()) {
            line.kind = IniFile::Line::Kind::Unreadable;
        } else {
            line.kind = IniFile::Line::Kind::Entry;
            line.key = key.toString();
            line.value = text.sliced(equals + 1).toString();
        }
    }
    return line;
}

QString noBreaks(QString text)
{
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

bool endsBlank(const IniFile::Group &group)
{
    if (group.lines.isEmpty())
        return group.header.isEmpty(); // an empty start of the file adds nothing
    return group.lines.last().kind == IniFile::Line::Kind::Blank;
}

} // namespace

const IniFile::Line *IniFile::Group::entry(QStringView key) const
{
    for (auto line = lines.crbegin(); line != lines.crend(); ++line)
        if (line->kind == Line::Kind::Entry && line->key == key)
            return &*line;
    return nullptr;
}

void IniFile::Group::set(const QString &key, const QString &value)
{
    const QString raw = key + u'=' + noBreaks(value);
    qsizetype at = -1, lastEntry = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Kind::Entry)
            continue;
        if (lines[i].key != key) {
            lastEntry = i;
        } else if (at < 0) {
            at = i;
            lastEntry = i;
        } else {
            lines.removeAt(i--); // an earlier value would be read no more, a later one instead
        }
    }
    Line line{Line::Kind::Entry, raw, key, noBreaks(value), 0};
    if (at >= 0)
        lines[at] = line;
    else
        lines.insert(lastEntry + 1, line);
}

void IniFile::Group::remove(QStringView key)
{
    lines.removeIf([key](const Line &l) { return l.kind == Line::Kind::Entry && l.key == key; });
}

QString IniFile::Group::text() const
{
    QString out;
    if (!header.isEmpty())
        out += header + u'\n';
    for (const Line &line : lines)
        out += line.raw + u'\n';
    return out;
}

IniFile IniFile::parse(const QByteArray &bytes, const QString &source)
{
    IniFile file(source);
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the last line's line feed
    Group *group = &file.mGroups.emplace_back();
    int number = 0;
    for (const QString &raw : lines) {
        ++number;
        const QStringView trimmed = QStringView(raw).trimmed();
        if (trimmed.startsWith(u'[')) {
            group = &file.mGroups.emplace_back();
            group->header = raw;
            group->number = number;
            group->damaged = !trimmed.endsWith(u']') || trimmed.size() < 2;
            group->name = trimmed.sliced(1, trimmed.size() - (group->damaged ? 1 : 2)).toString();
            if (group->damaged)
                qCWarning(lcFiles).noquote()
                    << u"%1:%2: the group \"%3\" has no closing bracket"_s.arg(source)
                           .arg(number)
                           .arg(trimmed.left(80));
            continue;
        }
        Line line = readLine(raw, number);
        if (line.kind == Line::Kind::Unreadable)
            qCWarning(lcFiles).noquote()
                << u"%1:%2: \"%3\" is neither [group] nor key=value; skipped"_s.arg(source)
                       .arg(number)
                       .arg(QStringView(raw).trimmed().left(80));
        group->lines.append(std::move(line));
    }
    if (file.mGroups.first().lines.isEmpty())
        file.mGroups.removeFirst(); // nothing before the first group
    return file;
}

IniFile::Read IniFile::read(const QString &path, qint64 cap)
{
    Read result;
    result.file = IniFile(path);
    QByteArray data;
    if (path.startsWith(u":/"_s)) {
        // Compiled into the program: nothing can block or grow.
        QFile builtIn(path);
        if (!builtIn.open(QIODevice::ReadOnly)) {
            result.status = Read::Status::Missing;
            return result;
        }
        data = builtIn.read(cap + 1);
    } else {
        if (!QFileInfo::exists(path))
            return result;
        const FileReader::Result read = FileReader::read(path, cap);
        if (!read.ok()) {
            result.status = Read::Status::Unreadable;
            result.error = read.status.error;
            return result;
        }
        if (read.truncated)
            data.resize(cap + 1); // too long, said below
        else
            data = read.data;
    }
    if (data.size() > cap) {
        result.status = Read::Status::Unreadable;
        result.error = u"larger than %1 KB"_s.arg(cap / 1024);
        return result;
    }
    result.status = Read::Status::Read;
    result.file = parse(data, path);
    return result;
}

QByteArray IniFile::toText() const
{
    QString out;
    for (qsizetype i = 0; i < mGroups.size(); ++i) {
        if (i > 0 && !endsBlank(mGroups[i - 1]))
            out += u'\n';
        out += mGroups[i].text();
    }
    return out.toUtf8();
}

FileResult IniFile::write(const QString &path) const
{
    return AtomicFile::write(path, toText());
}

QString IniFile::where(const Line &line) const
{
    return line.number > 0 ? u"%1:%2"_s.arg(mSource).arg(line.number) : mSource;
}

bool IniFile::isEmpty() const
{
    return mGroups.isEmpty();
}

void IniFile::dropUnreadable()
{
    for (Group &g : mGroups)
        g.lines.removeIf([](const Line &l) { return l.kind == Line::Kind::Unreadable; });
}

const IniFile::Group *IniFile::group(QStringView name) const
{
    for (const Group &g : mGroups)
        if (!g.header.isEmpty() && !g.damaged && g.name == name)
            return &g;
    return nullptr;
}

IniFile::Group *IniFile::group(QStringView name)
{
    return const_cast<Group *>(std::as_const(*this).group(name));
}

IniFile::Group &IniFile::ensureGroup(const QString &name)
{
    if (Group *found = group(name))
        return *found;
    return appendGroup(name);
}

IniFile::Group &IniFile::appendGroup(const QString &name)
{
    Group &added = mGroups.emplace_back();
    added.name = name;
    added.header = u'[' + name + u']';
    return added;
}

qsizetype IniFile::removeGroups(QStringView name)
{
    return mGroups.removeIf(
        [name](const Group &g) { return !g.header.isEmpty() && !g.damaged && g.name == name; });
}

QList<IniFile::Line> IniFile::entries(QStringView name) const
{
    QList<Line> out;
    for (const Group &g : mGroups)
        if (name.isNull() || (!g.header.isEmpty() && !g.damaged && g.name == name))
            for (const Line &line : g.lines)
                if (line.kind == Line::Kind::Entry)
                    out.append(line);
    return out;
}

QList<IniFile::Line> IniFile::allEntries() const
{
    return entries(QStringView());
}

QString IniFile::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    return out;
}

std::optional<QString> IniFile::unescape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\') {
            out += value[i];
            continue;
        }
        if (++i == value.size())
            return std::nullopt;
        switch (value[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

QString IniFile::unescapeLeniently(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}
