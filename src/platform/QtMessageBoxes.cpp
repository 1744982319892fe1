/*
 * Shows modal Qt message boxes and translates the button that ended them into the program's own
 * answers. Each call blocks until the box is closed.
 */
#include "platform/QtMessageBoxes.h"

#include <QMessageBox>

void QtMessageBoxes::inform(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // Only Exclamation gets a picture; any other icon value shows none.
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                    text, QMessageBox::Ok, parent);
    box.exec();
}

MessageBoxes::Answer QtMessageBoxes::confirm(QWidget *parent, const QString &text,
                                             const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.setDefaultButton(QMessageBox::Ok);
    // Esc and the title bar's close button count as Cancel, so dismissing the question never
    // confirms it.
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

MessageBoxes::SaveAnswer QtMessageBoxes::askToSave(QWidget *parent, const QString &text,
                                                   const QString &title)
{
    QMessageBox box(QMessageBox::Warning, title, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return SaveAnswer::Save;
    case QMessageBox::Discard: return SaveAnswer::Discard;
    // Anything but an explicit Save or Discard is a Cancel, so unsaved work is not given up by
    // accident.
    default: return SaveAnswer::Cancel;
    }
}
