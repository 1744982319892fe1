#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// QCommandLineParser for arguments as the system gives them: bytes. Each byte travels through
// the parser as one Latin-1 character and comes back unchanged, so a file name keeps its bytes
// whatever the locale's encoding makes of them. Option names are ASCII and match as usual.
//
// An option that takes a value never takes the next argument when that argument looks like an
// option: "--pdf --landscape" is a mistake, not a file named "--landscape". A value that
// really starts with "-" is written "--pdf=-x.pdf"; a negative number ("--bleed -1") is a
// value as it stands.
class ArgumentParser
{
public:
    // stopAtCommand: the first positional argument and everything after it are positional
    // (a command and its own arguments). mayBeEmpty: options whose value may be "" (words that
    // clear something); every other option needs a value that is not empty.
    ArgumentParser(const QList<QCommandLineOption> &options, bool stopAtCommand,
                   const QStringList &mayBeEmpty = {});

    // Empty when the arguments are right, else what is wrong with them, in one line.
    [[nodiscard]] QString parse(const QByteArrayList &arguments);

    [[nodiscard]] bool isSet(const QString &name) const { return mParser.isSet(name); }
    // The option's last value, as the bytes given.
    [[nodiscard]] QByteArray value(const QString &name) const;
    [[nodiscard]] QByteArrayList positional() const;

    // Bytes shown in a message: the locale's reading of them.
    [[nodiscard]] static QString display(const QByteArray &argument);

private:
    [[nodiscard]] static bool isNegativeNumber(const QString &argument);
    [[nodiscard]] bool takesValue(const QString &argument) const;

    QCommandLineParser mParser;
    QList<QCommandLineOption> mOptions;
    bool mStopAtCommand;
    QStringList mMayBeEmpty;
};
