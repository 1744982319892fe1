#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

// "orlenby thumbnail PROJECT OUT.png SIZE", as file managers call a thumbnailer: the project's
// front cover as a PNG whose longer side is SIZE pixels. Exit status 0 written, 1 with one
// line on standard error, 2 wrong usage with one line.
class ThumbnailCommandLine
{
public:
    struct Parsed
    {
        QByteArray project, output;
        int size = 0;
        bool help = false;
        QString error; // wrong usage: why
    };

    // The arguments after "thumbnail", as bytes.
    [[nodiscard]] static Parsed parse(const QByteArrayList &arguments);
    // For --help or wrong usage: writes the text and returns the exit status (0 or 2).
    [[nodiscard]] static int answerUsage(const Parsed &parsed);
    // Needs a running GUI application object (no display). Reads nothing of the program folder.
    [[nodiscard]] static int run(const Parsed &parsed);
    // The same without writing: the PNG's bytes, or the line that says why not.
    [[nodiscard]] static QByteArray png(const Parsed &parsed, QString &error);

    [[nodiscard]] static QString usage(const QString &indent = {});
    [[nodiscard]] static QString help();
};
