/*
 * Shows a picture over a line of wrapped text and asks whether to print. The constructor does all
 * the work and nothing is printed here: the answer is the dialog's result, Accepted for Print and
 * Rejected for Cancel or Esc.
 */
#include "widgets/DiscPreviewDialog.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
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
    // Smaller on a small or scaled screen, leaving room for the words and the buttons below.
    QImage shown = preview;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // With 1920 x 1040 available the room is 1728 x 796, so a 1000 x 1000 preview shrinks to
        // 796 x 796. A preview that fits is never enlarged. On a very low screen the height can
        // come out negative, hence the floor of 64 x 64 when scaling.
        const QSize room = screen->availableGeometry().size() * 0.9 - QSize(0, 140);
        if (!preview.isNull() &&
            (preview.width() > room.width() || preview.height() > room.height()))
            shown = preview.scaled(room.expandedTo(QSize(64, 64)), Qt::KeepAspectRatio,
                                   Qt::SmoothTransformation);
    }
    picture->setPixmap(QPixmap::fromImage(shown));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto *text = new QLabel(what, this);
    text->setObjectName(u"lblDisc"_s);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton *print = buttons->addButton(u"&Print"_s, QDialogButtonBox::AcceptRole);
    print->setObjectName(u"cmdPrintDisc"_s);
    // Return presses Print, not Cancel.
    print->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
