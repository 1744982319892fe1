/*
 * Plays the user's part in dialogs: a call first records what it was asked, then takes the next
 * scripted answer from the front of its queue. Running out of answers counts as cancelling, so an
 * unexpected dialog cannot block a test.
 */
#include "FakePlatform.h"

void FakeMessageBoxes::inform(QWidget *, const QString &text, const QString &title, Icon icon)
{
    shown.append({text, title, false, icon});
}

MessageBoxes::Answer FakeMessageBoxes::confirm(QWidget *, const QString &text, const QString &title)
{
    shown.append({text, title, true, Icon::None});
    return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
}

MessageBoxes::SaveAnswer FakeMessageBoxes::askToSave(QWidget *, const QString &text,
                                                     const QString &title)
{
    shown.append({text, title, true, Icon::Exclamation});
    return saveAnswers.isEmpty() ? SaveAnswer::Cancel : saveAnswers.takeFirst();
}

bool FakeFileDialogs::answer(FileDialogState &state, bool save, bool folder)
{
    // Copied before the answer is written into state below.
    shown.append({save, state, folder});
    // An empty queue and a queued std::nullopt both end as Cancel, leaving state untouched.
    const std::optional<QString> a = answers.isEmpty() ? std::nullopt : answers.takeFirst();
    if (!a)
        return false;
    state.fileName = *a;
    // A chosen folder becomes both file name and directory; a chosen file leaves the directory
    // alone.
    if (folder)
        state.directory = *a;
    return true;
}

bool FakeFileDialogs::showOpen(FileDialogState &state, QWidget *)
{
    return answer(state, false);
}

bool FakeFileDialogs::showSave(FileDialogState &state, QWidget *)
{
    return answer(state, true);
}

bool FakeFileDialogs::showFolder(FileDialogState &state, QWidget *)
{
    return answer(state, false, true);
}

std::optional<QColor> FakeColourDialog::choose(QWidget *)
{
    ++shown;
    return answers.isEmpty() ? std::nullopt : answers.takeFirst();
}

bool FakePrinterDialogs::showPrinter(PrinterDialogState &state, QWidget *)
{
    shown.append({state.flags, state.cancelError});
    const bool ok = !answers.isEmpty() && answers.takeFirst();
    // Runs before returning, so the caller sees whatever onAccept changed in state.
    if (ok && onAccept)
        onAccept(state);
    return ok;
}
