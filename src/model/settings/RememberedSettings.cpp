#include "model/settings/RememberedSettings.h"

#include "model/settings/ProgramFiles.h"
#include "platform/AtomicFile.h"
#include "platform/FileDialogState.h"
#include "platform/FileReader.h"
#include "platform/Logging.h"
#include "platform/PrinterDialogState.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kPrinterSection = "printer"_L1;
constexpr auto kFilesSection = "files"_L1;

// Values are kept on one line each: a backslash, a line feed and a carriage return are written
// as \\, \n and \r.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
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

std::optional<QString> unescaped(QStringView value)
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

std::optional<double> positiveNumber(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v > 0) || v > 10000)
        return std::nullopt;
    return v;
}

} // namespace

QString RememberedSettings::path()
{
    return ProgramFiles::path(ProgramFiles::File::Settings);
}

QByteArray RememberedSettings::toText(const Values &values)
{
    QString text;
    if (values.printer) {
        const Printer &p = *values.printer;
        text += u"["_s + kPrinterSection + u"]\n"_s;
        text += u"name="_s + escaped(p.name) + u'\n';
        if (!p.paperMm.isEmpty()) {
            text += u"paper="_s + escaped(p.paperName) + u'\n';
            text += u"paperWidth="_s + QString::number(p.paperMm.width(), 'g', 10) + u'\n';
            text += u"paperHeight="_s + QString::number(p.paperMm.height(), 'g', 10) + u'\n';
        }
        text += u"orientation="_s + PageOrientations::toText(p.orientation) + u'\n';
    }
    if (!values.folder.isEmpty()) {
        if (!text.isEmpty())
            text += u'\n';
        text += u"["_s + kFilesSection + u"]\n"_s;
        text += u"folder="_s + escaped(values.folder) + u'\n';
    }
    return text.toUtf8();
}

std::optional<RememberedSettings::Values> RememberedSettings::parse(const QByteArray &bytes,
                                                                    QString *why)
{
    const auto damaged = [why](const QString &reason) -> std::optional<Values> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return damaged(u"it is not UTF-8 text"_s);

    Values values;
    Printer printer;
    bool printerSeen = false, orientationSeen = false;
    QString paperWidth, paperHeight;
    QString section;
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A value is taken as it stands, blanks included: a folder's name may end in one.
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
            printerSeen = printerSeen || section == kPrinterSection;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals < 0 ? QString() : line.first(equals).trimmed().toString();
        if (key.isEmpty())
            return damaged(u"line %1 is neither [section] nor key=value"_s.arg(lineNumber));
        const std::optional<QString> value = unescaped(line.sliced(equals + 1));
        if (!value)
            return damaged(u"line %1 has a broken \\ escape"_s.arg(lineNumber));
        // Keys this version does not know are left for a later one.
        if (section == kPrinterSection) {
            if (key == "name"_L1)
                printer.name = *value;
            else if (key == "paper"_L1)
                printer.paperName = *value;
            else if (key == "paperWidth"_L1)
                paperWidth = *value;
            else if (key == "paperHeight"_L1)
                paperHeight = *value;
            else if (key == "orientation"_L1) {
                const std::optional<PageOrientation> o = PageOrientations::fromText(*value);
                if (!o)
                    return damaged(u"line %1: no orientation \"%2\""_s.arg(lineNumber).arg(*value));
                printer.orientation = *o;
                orientationSeen = true;
            }
        } else if (section == kFilesSection && key == "folder"_L1) {
            values.folder = *value;
        }
    }
    if (printerSeen) {
        if (!orientationSeen)
            return damaged(u"the printer has no orientation"_s);
        if (!paperWidth.isEmpty() || !paperHeight.isEmpty()) {
            const std::optional<double> w = positiveNumber(paperWidth);
            const std::optional<double> h = positiveNumber(paperHeight);
            if (!w || !h)
                return damaged(u"the paper's size is not two sizes in millimetres"_s);
            printer.paperMm = QSizeF(*w, *h);
        }
        values.printer = printer;
    }
    return values;
}

RememberedSettings::Values RememberedSettings::read(const QString &file)
{
    if (!QFileInfo::exists(file) && !QFileInfo(file).isSymLink())
        return {};
    const FileReader::Result read = FileReader::read(file, maximumFileSize);
    if (!read.ok()) {
        qCWarning(lcFiles) << "ignoring" << file << ':' << read.status.error;
        return {};
    }
    if (read.truncated) {
        qCWarning(lcFiles) << "ignoring" << file << ": longer than" << maximumFileSize << "bytes";
        return {};
    }
    QString why;
    const std::optional<Values> values = parse(read.data, &why);
    if (!values) {
        qCWarning(lcFiles).noquote() << "ignoring" << file << ":" << why;
        return {};
    }
    return *values;
}

FileResult RememberedSettings::write(const QString &file, const Values &values)
{
    return AtomicFile::write(file, toText(values));
}

std::shared_ptr<QPrinter> RememberedSettings::makePrinter(const Printer &remembered)
{
    // A new printer starts as the default one.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!remembered.name.isEmpty()) {
        // An unknown name would be ignored silently and the job sent elsewhere: check first.
        if (QPrinterInfo::printerInfo(remembered.name).isNull())
            qCInfo(lcPrint) << "the printer" << remembered.name
                            << "no longer exists; using the default printer"
                            << QPrinterInfo::defaultPrinterName();
        else
            printer->setPrinterName(remembered.name);
    }
    if (!remembered.paperMm.isEmpty()) {
        const QPageSize paper(remembered.paperMm, QPageSize::Millimeter, remembered.paperName,
                              QPageSize::FuzzyMatch);
        if (!printer->setPageSize(paper))
            qCInfo(lcPrint) << "the printer" << printer->printerName() << "has no paper"
                            << remembered.paperName << remembered.paperMm << "mm";
    }
    printer->setPageOrientation(PageOrientations::toPageLayout(remembered.orientation));
    return printer;
}

RememberedSettings::Printer RememberedSettings::fromPrinter(const QPrinter &printer,
                                                            PageOrientation orientation)
{
    Printer remembered;
    // Printing to a file is no printer to come back to: the default one is used next time.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        remembered.name = printer.printerName();
    const QPageSize paper = printer.pageLayout().pageSize();
    if (paper.isValid()) {
        remembered.paperName = paper.key();
        remembered.paperMm = paper.size(QPageSize::Millimeter);
    }
    remembered.orientation = orientation;
    return remembered;
}

void RememberedSettings::load(PrinterDialogState &printerDialog, FileDialogState &fileDialog)
{
    const Values values = read(path());
    if (values.printer) {
        printerDialog.printer = makePrinter(*values.printer);
        printerDialog.orientation = PageOrientations::toCode(values.printer->orientation);
    }
    if (!values.folder.isEmpty()) {
        if (QFileInfo(values.folder).isDir())
            fileDialog.directory = values.folder;
        else
            qCInfo(lcFiles) << "the folder" << values.folder << "is gone; not opening there";
    }
}

void RememberedSettings::rememberPrinter(const PrinterDialogState &printerDialog)
{
    if (!printerDialog.printer)
        return;
    Values values = read(path());
    values.printer =
        fromPrinter(*printerDialog.printer, PageOrientations::fromCode(printerDialog.orientation));
    (void)write(path(), values); // a failure is logged by the file layer
}

void RememberedSettings::rememberFolder(const FileDialogState &fileDialog)
{
    QString folder = fileDialog.directory;
    if (folder.isEmpty() && !fileDialog.fileName.isEmpty())
        folder = QFileInfo(fileDialog.fileName).absolutePath();
    if (folder.isEmpty())
        return;
    Values values = read(path());
    if (values.folder == folder)
        return;
    values.folder = folder;
    (void)write(path(), values);
}
