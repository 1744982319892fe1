/*
 * Puts notices and questions to the user in Qt message boxes and returns the answer as a value.
 */
#pragma once

#include "platform/MessageBoxes.h"

class QtMessageBoxes : public MessageBoxes
{
public:
    void inform(QWidget *parent, const QString &text, const QString &title, Icon icon) override;
    Answer confirm(QWidget *parent, const QString &text, const QString &title) override;
    SaveAnswer askToSave(QWidget *parent, const QString &text, const QString &title) override;
};
