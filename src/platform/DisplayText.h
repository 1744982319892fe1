#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// A file name, a value read from a file or an argument, made safe to show on a terminal, in a
// log line or in a message box. Whatever would move the cursor, change colours, end the line,
// cut a C string short or turn the text around it (C0 controls, DEL, C1 controls, the
// direction marks and overrides, line separators) is written out as an escape: \n, \t, \r,
// \x1b for the other C0 controls and DEL, \u009b for the rest. A byte that is not part of valid
// UTF-8 is written \xNN. Everything else, accents and other scripts included, stays as it is;
// the backslash too, so that text escaped twice reads the same.
class DisplayText
{
public:
    [[nodiscard]] static QString of(QStringView text);
    // Bytes as file names and arguments are: UTF-8 where they are valid.
    [[nodiscard]] static QString of(const QByteArray &bytes);
    // Text of several lines (a listing for standard output): each line as of() shows it, the
    // line ends kept.
    [[nodiscard]] static QString lines(QStringView text);
};
