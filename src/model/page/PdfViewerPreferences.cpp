#include "model/page/PdfViewerPreferences.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A PDF's whitespace and delimiters, enough to read a classic xref table and a trailer.
bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

qsizetype skipSpace(const QByteArray &pdf, qsizetype at)
{
    while (at < pdf.size() && isSpace(pdf[at]))
        ++at;
    return at;
}

std::optional<qint64> readNumber(const QByteArray &pdf, qsizetype &at)
{
    at = skipSpace(pdf, at);
    const qsizetype start = at;
    while (at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9')
        ++at;
    if (at == start || at - start > 18)
        return std::nullopt;
    return pdf.mid(start, at - start).toLongLong();
}

// The dictionary that starts at "<<" at position at, "<<" and ">>" included; strings in
// parentheses may hold either.
std::optional<QByteArray> readDictionary(const QByteArray &pdf, qsizetype at)
{
    at = skipSpace(pdf, at);
    if (!pdf.mid(at).startsWith("<<"))
        return std::nullopt;
    int depth = 0, parens = 0;
    for (qsizetype i = at; i + 1 < pdf.size(); ++i) {
        const char c = pdf[i];
        if (parens > 0) {
            if (c == '\\')
                ++i;
            else if (c == '(')
                ++parens;
            else if (c == ')')
                --parens;
        } else if (c == '(') {
            ++parens;
        } else if (c == '<' && pdf[i + 1] == '<') {
            ++depth;
            ++i;
        } else if (c == '>' && pdf[i + 1] == '>') {
            ++i;
            if (--depth == 0)
                return pdf.mid(at, i + 1 - at);
        }
    }
    return std::nullopt;
}

struct Reference
{
    qint64 number = 0, generation = 0;
};

std::optional<Reference> reference(const QByteArray &dictionary, const char *key)
{
    static const QRegularExpression pattern(u"^(\\d+)\\s+(\\d+)\\s+R"_s);
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const QString rest = QString::fromLatin1(dictionary.mid(at + qstrlen(key)).trimmed());
    const QRegularExpressionMatch m = pattern.match(rest);
    if (!m.hasMatch())
        return std::nullopt;
    return Reference{m.captured(1).toLongLong(), m.captured(2).toLongLong()};
}

// A key's value as written, up to the next key or the dictionary's end: for /ID and /Info.
QByteArray rawValue(const QByteArray &dictionary, const char *key)
{
    const qsizetype at = dictionary.indexOf(key);
    if (at < 0)
        return {};
    qsizetype end = at + qstrlen(key);
    int brackets = 0;
    for (; end < dictionary.size() - 2; ++end) {
        const char c = dictionary[end];
        if (c == '[')
            ++brackets;
        else if (c == ']')
            --brackets;
        else if (c == '/' && brackets == 0)
            break;
    }
    return dictionary.mid(at, end - at).trimmed();
}

struct Section
{
    std::optional<qint64> offsetOf(const Reference &object) const;
    QByteArray table;   // the subsections' text
    QByteArray trailer; // the trailer dictionary
};

// The xref section at offset: its table and trailer.
std::optional<Section> readSection(const QByteArray &pdf, qint64 offset)
{
    if (offset < 0 || offset >= pdf.size() || !pdf.mid(offset).startsWith("xref"))
        return std::nullopt;
    const qsizetype trailer = pdf.indexOf("trailer", offset);
    if (trailer < 0)
        return std::nullopt;
    std::optional<QByteArray> dictionary = readDictionary(pdf, trailer + 7);
    if (!dictionary)
        return std::nullopt;
    return Section{pdf.mid(offset + 4, trailer - offset - 4), *dictionary};
}

std::optional<qint64> Section::offsetOf(const Reference &object) const
{
    qsizetype at = 0;
    for (;;) {
        const std::optional<qint64> first = readNumber(table, at);
        const std::optional<qint64> count = readNumber(table, at);
        if (!first || !count)
            return std::nullopt;
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<qint64> offset = readNumber(table, at);
            const std::optional<qint64> generation = readNumber(table, at);
            at = skipSpace(table, at);
            if (!offset || !generation || at >= table.size())
                return std::nullopt;
            const char kind = table[at++];
            if (*first + i == object.number && kind == 'n' && *generation == object.generation)
                return offset;
        }
    }
}

} // namespace

QByteArray PdfViewerPreferences::withActualSize(const QByteArray &pdf, QString *error)
{
    const auto fail = [&](const QString &why) {
        *error = why;
        return QByteArray();
    };
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (!pdf.startsWith("%PDF-") || startxref < 0)
        return fail(u"not a PDF file"_s);
    qsizetype at = startxref + 9;
    const std::optional<qint64> lastSection = readNumber(pdf, at);
    if (!lastSection)
        return fail(u"the PDF file has no cross-reference table"_s);
    std::optional<Section> section = readSection(pdf, *lastSection);
    if (!section)
        return fail(u"the PDF file has no cross-reference table that can be updated"_s);
    const QByteArray trailer = section->trailer;
    const std::optional<Reference> root = reference(trailer, "/Root");
    at = trailer.indexOf("/Size") + 5;
    const std::optional<qint64> size = at >= 5 ? readNumber(trailer, at) : std::nullopt;
    if (!root || !size)
        return fail(u"the PDF file's trailer names no catalog"_s);

    // The catalog's newest version: this section, else the ones before it.
    std::optional<qint64> catalogAt;
    for (int hops = 0; section && hops < 100; ++hops) {
        if ((catalogAt = section->offsetOf(*root)))
            break;
        qsizetype p = section->trailer.indexOf("/Prev");
        if (p < 0)
            break;
        p += 5;
        const std::optional<qint64> previous = readNumber(section->trailer, p);
        section = previous ? readSection(pdf, *previous) : std::nullopt;
    }
    if (!catalogAt || *catalogAt >= pdf.size())
        return fail(u"the PDF file's catalog cannot be found"_s);
    const QByteArray header =
        QByteArray::number(root->number) + ' ' + QByteArray::number(root->generation) + " obj";
    at = *catalogAt;
    const std::optional<qint64> number = readNumber(pdf, at);
    const std::optional<qint64> generation = readNumber(pdf, at);
    at = skipSpace(pdf, at);
    if (number != root->number || generation != root->generation || pdf.mid(at, 3) != "obj")
        return fail(u"the PDF file's catalog is not where its table says"_s);
    const std::optional<QByteArray> catalog = readDictionary(pdf, at + 3);
    if (!catalog)
        return fail(u"the PDF file's catalog cannot be read"_s);
    if (catalog->contains("/ViewerPreferences")) {
        if (catalog->contains("/PrintScaling /None"))
            return pdf; // done before
        return fail(u"the PDF file has viewer preferences of its own"_s);
    }

    QByteArray update = pdf.endsWith('\n') ? QByteArray() : QByteArray("\n");
    const qint64 objectAt = pdf.size() + update.size();
    QByteArray body = catalog->mid(2, catalog->size() - 4).trimmed();
    if (!body.contains("/Version"))
        body += "\n/Version /1.6";
    update +=
        header + "\n<<\n" + body + "\n/ViewerPreferences << /PrintScaling /None >>\n>>\nendobj\n";
    const qint64 xrefAt = pdf.size() + update.size();
    update += "xref\n" + QByteArray::number(root->number) + " 1\n" +
              QByteArray::number(objectAt).rightJustified(10, '0') + ' ' +
              QByteArray::number(root->generation).rightJustified(5, '0') + " n \n";
    update += "trailer\n<<\n/Size " + QByteArray::number(*size) + "\n/Root " +
              QByteArray::number(root->number) + ' ' + QByteArray::number(root->generation) +
              " R\n";
    for (const char *key : {"/Info", "/ID"}) {
        const QByteArray value = rawValue(trailer, key);
        if (!value.isEmpty())
            update += value + '\n';
    }
    update += "/Prev " + QByteArray::number(*lastSection) + "\n>>\nstartxref\n" +
              QByteArray::number(xrefAt) + "\n%%EOF\n";
    return pdf + update;
}

QString PdfViewerPreferences::requestActualSize(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return u"cannot read %1: %2"_s.arg(file, in.errorString());
    const QByteArray pdf = in.readAll();
    in.close();
    QString error;
    const QByteArray updated = withActualSize(pdf, &error);
    if (updated.isEmpty())
        return u"%1: %2"_s.arg(file, error);
    if (updated.size() == pdf.size())
        return {};
    if (const FileResult written = AtomicFile::write(file, updated); !written.ok)
        return u"cannot write %1: %2"_s.arg(file, written.error);
    return {};
}
