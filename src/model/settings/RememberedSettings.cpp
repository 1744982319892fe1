#include "model/settings/RememberedSettings.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsFile.h"
#include "platform/FileDialogState.h"
#include "platform/Logging.h"
#include "platform/PrinterDialogState.h"

#include <QFileInfo>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kPrinterGroup = u"printer";
constexpr QStringView kFoldersGroup = u"folders";
// settings.ini of earlier versions kept the folder in [files] folder=.
constexpr QStringView kEarlierFilesGroup = u"files";

std::optional<double> positiveNumber(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v > 0) || v > 10000)
        return std::nullopt;
    return v;
}

// The printer of a [printer] group: name, paper, paperWidth, paperHeight, orientation. None,
// and why, when a value does not read: half of a printer is another printer.
std::optional<RememberedSettings::Printer> printerOf(const IniFile::Group &group,
                                                     const IniFile &file, QString *why)
{
    RememberedSettings::Printer printer;
    const auto damaged = [why](const QString &reason) {
        *why = reason;
        return std::optional<RememberedSettings::Printer>();
    };
    QString paperWidth, paperHeight;
    bool orientationSeen = false;
    for (const IniFile::Line &line : group.lines) {
        if (line.kind != IniFile::Line::Kind::Entry)
            continue;
        const std::optional<QString> value = IniFile::unescape(line.value);
        if (!value)
            return damaged(u"%1: a broken \\ escape"_s.arg(file.where(line)));
        // Keys this version does not know are left for a later one.
        if (line.key == "name"_L1)
            printer.name = *value;
        else if (line.key == "paper"_L1)
            printer.paperName = *value;
        else if (line.key == "paperWidth"_L1)
            paperWidth = *value;
        else if (line.key == "paperHeight"_L1)
            paperHeight = *value;
        else if (line.key == "orientation"_L1) {
            const std::optional<PageOrientation> o = PageOrientations::fromText(*value);
            if (!o)
                return damaged(
                    u"%1: no orientation \"%2\""_s.arg(file.where(line), value->left(40)));
            printer.orientation = *o;
            orientationSeen = true;
        }
    }
    if (!orientationSeen)
        return damaged(u"the printer has no orientation"_s);
    if (!paperWidth.isEmpty() || !paperHeight.isEmpty()) {
        const std::optional<double> w = positiveNumber(paperWidth);
        const std::optional<double> h = positiveNumber(paperHeight);
        if (!w || !h)
            return damaged(u"the paper's size is not two sizes in millimetres"_s);
        printer.paperMm = QSizeF(*w, *h);
    }
    return printer;
}

} // namespace

QString RememberedSettings::path()
{
    return SettingsFile::path();
}

RememberedSettings::Values RememberedSettings::fromIni(const IniFile &file)
{
    Values values;
    if (const IniFile::Group *group = file.group(kPrinterGroup)) {
        QString why;
        values.printer = printerOf(*group, file, &why);
        if (!values.printer)
            qCWarning(lcFiles).noquote()
                << u"ignoring the printer of %1: %2"_s.arg(file.source(), why);
    }
    if (const IniFile::Group *group = file.group(kFoldersGroup)) {
        if (const IniFile::Line *line = group->entry(u"last")) {
            if (const std::optional<QString> folder = IniFile::unescape(line->value))
                values.folder = *folder;
            else
                qCWarning(lcFiles).noquote()
                    << u"ignoring the folder at %1: a broken \\ escape"_s.arg(file.where(*line));
        }
    }
    return values;
}

void RememberedSettings::store(IniFile &file, const Values &values)
{
    if (values.printer) {
        const Printer &p = *values.printer;
        IniFile::Group &group = file.ensureGroup(kPrinterGroup.toString());
        group.set(u"name"_s, IniFile::escape(p.name));
        if (!p.paperMm.isEmpty()) {
            group.set(u"paper"_s, IniFile::escape(p.paperName));
            group.set(u"paperWidth"_s, QString::number(p.paperMm.width(), 'g', 10));
            group.set(u"paperHeight"_s, QString::number(p.paperMm.height(), 'g', 10));
        } else {
            for (const QStringView key : {u"paper", u"paperWidth", u"paperHeight"})
                group.remove(key);
        }
        group.set(u"orientation"_s, PageOrientations::toText(p.orientation));
    } else {
        file.removeGroups(kPrinterGroup);
    }
    if (!values.folder.isEmpty())
        file.ensureGroup(kFoldersGroup.toString()).set(u"last"_s, IniFile::escape(values.folder));
    else
        file.removeGroups(kFoldersGroup);
}

std::optional<RememberedSettings::Values>
RememberedSettings::parse(const QByteArray &bytes, QString *why, const QString &source)
{
    const auto damaged = [why](const QString &reason) -> std::optional<Values> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Earlier versions refused a file that is not UTF-8; only a decode tells.
    (void)QString(decoder.decode(bytes));
    if (decoder.hasError())
        return damaged(u"it is not UTF-8 text"_s);
    const IniFile file = IniFile::parse(bytes, source);
    Values values;
    for (const IniFile::Group &group : file.groups()) {
        if (group.damaged)
            return damaged(u"line %1 is neither [section] nor key=value"_s.arg(group.number));
        // Any line that does not read, any broken escape spoilt the whole file.
        for (const IniFile::Line &line : group.lines) {
            if (line.kind == IniFile::Line::Kind::Unreadable)
                return damaged(u"line %1 is neither [section] nor key=value"_s.arg(line.number));
            if (line.kind == IniFile::Line::Kind::Entry && !IniFile::unescape(line.value))
                return damaged(u"line %1 has a broken \\ escape"_s.arg(line.number));
        }
        // Section names were taken trimmed.
        const QString name = group.name.trimmed();
        if (group.header.isEmpty())
            continue;
        QString reason;
        if (name == kPrinterGroup) {
            values.printer = printerOf(group, file, &reason);
            if (!values.printer)
                return damaged(reason);
        } else if (name == kEarlierFilesGroup) {
            if (const IniFile::Line *line = group.entry(u"folder"))
                values.folder = *IniFile::unescape(line->value);
        }
    }
    return values;
}

RememberedSettings::Values RememberedSettings::read(const QString &file)
{
    return fromIni(SettingsFile::read(file));
}

FileResult RememberedSettings::write(const QString &file, const Values &values)
{
    return SettingsFile::update(file, [&values](IniFile &ini) { store(ini, values); });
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
