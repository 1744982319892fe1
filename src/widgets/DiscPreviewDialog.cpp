#include "widgets/DiscPreviewDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DiscPreviewDialog::DiscPreviewDialog(const QImage &preview, const QString &what, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmDiscPreview"_s);
    setWindowTitle(u"Print on Disc"_s);
    auto *layout = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(u"imgDisc"_s);
    picture->setPixmap(QPixmap::fromImage(preview));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto *text = new QLabel(what, this);
    text->setObjectName(u"lblDisc"_s);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *print = buttons->addButton(u"&Print"_s, QDialogButtonBox::AcceptRole);
    print->setObjectName(u"cmdPrintDisc"_s);
    print->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
