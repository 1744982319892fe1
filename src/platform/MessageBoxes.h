#pragma once

#include <QString>

class QWidget;

// Message boxes the program shows. One Qt implementation, one scripted double in the tests.
class MessageBoxes
{
public:
    enum class Icon { None, Exclamation };
    enum class Answer { Ok, Cancel };
    enum class SaveAnswer { Save, Discard, Cancel };

    virtual ~MessageBoxes() = default;
    // A box with an OK button alone.
    virtual void inform(QWidget *parent, const QString &text, const QString &title, Icon icon) = 0;
    // OK and Cancel, OK the default, no icon. Cancel, Escape and the close button answer Cancel.
    virtual Answer confirm(QWidget *parent, const QString &text, const QString &title) = 0;
    // Save, Don't Save and Cancel, Save the default. Escape and the close button answer Cancel.
    virtual SaveAnswer askToSave(QWidget *parent, const QString &text, const QString &title) = 0;
};
