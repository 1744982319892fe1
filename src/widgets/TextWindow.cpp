#include "widgets/TextWindow.h"

#include "ui_frmText.h"

#include "widgets/WindowFonts.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

TextWindow::TextWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), mUi(std::make_unique<Ui::frmText>())
{
    mUi->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(u":/icons/orlenby.png"_s));
    // The box keeps its size when the window is resized; it wraps long lines, as a multi-line
    // box without scroll bars does.
    mUi->Text1->setFont(WindowFonts::sansSerif(9.75));
    mUi->Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

TextWindow::~TextWindow() = default;

void TextWindow::load()
{
    mUi->Text1->setPlainText(readText(ProgramFolder::file(u"readme.txt"_s)));
}

QString TextWindow::readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decode(QStringConverter::System);
    QString text = decode(file.readAll());
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text;
}
