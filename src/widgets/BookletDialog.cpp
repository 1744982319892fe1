/*
 * Lets the user choose the kind of booklet, its page count, the notes and the page shown in front,
 * and gives the choice back through settings() and shownPage(). The widgets themselves hold the
 * state: the combo items carry their values as data, from which both methods read. A change of
 * kind runs updateEnabled(), which ends in updatePages(); a change of the page count runs
 * updatePages() alone.
 */
#include "widgets/BookletDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

BookletDialog::BookletDialog(const BookletSettings &settings, int shown, QWidget *parent)
    : QDialog(parent), mKind(new QComboBox(this)), mPages(new QComboBox(this)),
      mShown(new QComboBox(this)), mNotes(new QPlainTextEdit(this))
{
    setWindowTitle(u"Booklet"_s);
    setObjectName(u"dlgBooklet"_s);
    mKind->setObjectName(u"cboBookletKind"_s);
    mKind->addItem(u"Single leaf"_s, int(BookletSettings::Kind::Single));
    mKind->addItem(u"Folded leaf: front and back panel"_s, int(BookletSettings::Kind::Folded));
    mKind->addItem(u"Stapled booklet"_s, int(BookletSettings::Kind::Stapled));
    mKind->setCurrentIndex(mKind->findData(int(settings.kind)));
    mPages->setObjectName(u"cboBookletPages"_s);
    // Steps of four, since each folded sheet of a stapled booklet has four pages.
    for (int pages = BookletSettings::fewestPages; pages <= BookletSettings::mostPages; pages += 4)
        mPages->addItem(u"%1 pages"_s.arg(pages), pages);
    mPages->setCurrentIndex(mPages->findData(settings.pages));
    mNotes->setObjectName(u"txtBookletNotes"_s);
    mNotes->setPlainText(settings.notes);
    mNotes->setPlaceholderText(u"Lyrics, credits, thanks ..."_s);
    mNotes->setTabChangesFocus(true);

    auto *form = new QFormLayout;
    auto *kindLabel = new QLabel(u"&Kind:"_s, this);
    kindLabel->setBuddy(mKind);
    form->addRow(kindLabel, mKind);
    auto *pagesLabel = new QLabel(u"Pa&ges:"_s, this);
    pagesLabel->setBuddy(mPages);
    form->addRow(pagesLabel, mPages);
    mShown->setObjectName(u"cboBookletShown"_s);
    auto *shownLabel = new QLabel(u"&Front pane shows:"_s, this);
    shownLabel->setBuddy(mShown);
    form->addRow(shownLabel, mShown);
    auto *notesLabel = new QLabel(u"&Notes on the inside pages, after the track list:"_s, this);
    notesLabel->setBuddy(mNotes);
    notesLabel->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton *print = buttons->addButton(u"&Print..."_s, QDialogButtonBox::ActionRole);
    print->setObjectName(u"cmdBookletPrint"_s);
    connect(print, &QPushButton::clicked, this, [this] {
        // Set before accept(), which ends the dialog with the same result as OK; this flag tells
        // the two apart.
        mPrintAsked = true;
        accept();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(notesLabel);
    layout->addWidget(mNotes, 1);
    layout->addWidget(buttons);
    resize(440, 360);

    connect(mKind, &QComboBox::currentIndexChanged, this, &BookletDialog::updateEnabled);
    connect(mPages, &QComboBox::currentIndexChanged, this, &BookletDialog::updatePages);
    // Fills mShown, which is empty until now; only then can the page be looked up. A page not in
    // the list gives -1, which max() turns into the first entry.
    updateEnabled();
    mShown->setCurrentIndex(std::max(0, mShown->findData(shown)));
}

int BookletDialog::shownPage() const
{
    return std::max(1, mShown->currentData().toInt());
}

// Rebuilds the list and keeps the chosen page if it still exists. With page 7 chosen and the count
// falling from 8 to 4, findData(7) gives -1 and page 1 is chosen; page 3 would stay.
void BookletDialog::updatePages()
{
    const int before = mShown->currentData().toInt();
    const int count = settings().pageCount();
    mShown->clear();
    mShown->addItem(u"Page 1, the front cover"_s, 1);
    for (int n = 2; n <= count; ++n)
        mShown->addItem(n == count ? u"Page %1, the back"_s.arg(n) : u"Page %1"_s.arg(n), n);
    mShown->setCurrentIndex(std::max(0, mShown->findData(before)));
    mShown->setEnabled(count > 1);
}

BookletSettings BookletDialog::settings() const
{
    BookletSettings s;
    s.kind = BookletSettings::Kind(mKind->currentData().toInt());
    s.pages = mPages->currentData().toInt();
    s.notes = mNotes->toPlainText().left(BookletSettings::longestNotes);
    return s;
}

// Disabled widgets keep their contents, so the notes and the page count are still there when the
// user switches to a single leaf and back.
void BookletDialog::updateEnabled()
{
    const auto kind = BookletSettings::Kind(mKind->currentData().toInt());
    mPages->setEnabled(kind == BookletSettings::Kind::Stapled);
    // A single leaf has no inside pages for notes.
    mNotes->setEnabled(kind != BookletSettings::Kind::Single);
    // The button is a local of the constructor, so it is found by its object name.
    if (auto *print = findChild<QPushButton *>(u"cmdBookletPrint"_s))
        print->setEnabled(kind != BookletSettings::Kind::Single);
    updatePages();
}
