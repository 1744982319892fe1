#include "widgets/TextWindow.h"

#include "ui_frmText.h"

#include "model/settings/ProgramFiles.h"
#include "platform/BuiltinPicture.h"
#include "platform/FileReader.h"
#include "widgets/WindowFonts.h"

#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

TextWindow::TextWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), mUi(std::make_unique<Ui::frmText>())
{
    mUi->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(BuiltinPicture::windowIcon());
    // The box keeps its size when the window is resized; it wraps long lines, as a multi-line
    // box without scroll bars does.
    mUi->Text1->setFont(WindowFonts::sansSerif(9.75));
    mUi->Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

TextWindow::~TextWindow() = default;

void TextWindow::load()
{
    mUi->Text1->setPlainText(readText(ProgramFiles::path(ProgramFiles::File::Readme)));
}

QString TextWindow::readText(const QString &path)
{
    // Only a regular file, and only its start: a FIFO or a huge file in place of readme.txt
    // must not freeze the window.
    const FileReader::Result file = FileReader::read(path, maxBytes);
    if (!file.ok())
        return {};
    QStringDecoder decode(QStringConverter::System);
    // A character cut in two at the cap stays in the decoder and is not shown.
    QString text = decode(file.data);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    if (file.truncated) {
        if (!text.endsWith(u'\n'))
            text += u'\n';
        text += u"\n(Only the first megabyte of %1 is shown.)\n"_s.arg(QFileInfo(path).fileName());
    }
    return text;
}
