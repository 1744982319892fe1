/*
 * Wraps QCommandLineParser so that arguments keep their bytes and a forgotten value is noticed
 * before the next option is swallowed in its place. parse converts the bytes to Latin-1, walks the
 * list with its own rules, lets Qt parse it and then looks for empty values. The reading methods
 * draw on Qt's result, so parse must run first.
 */
#include "cli/ArgumentParser.h"

using namespace Qt::StringLiterals;

ArgumentParser::ArgumentParser(const QList<QCommandLineOption> &options, bool stopAtCommand,
                               const QStringList &mayBeEmpty)
    : mOptions(options), mStopAtCommand(stopAtCommand), mMayBeEmpty(mayBeEmpty)
{
    // This mode reads "-hv" as -h and -v, not as one option named hv.
    mParser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    if (stopAtCommand)
        mParser.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
    for (const QCommandLineOption &option : mOptions)
        mParser.addOption(option);
}

// Looks only at the start of the text, so a pair such as "-1.5,0.5" also counts as a value.
bool ArgumentParser::isNegativeNumber(const QString &argument)
{
    // No option is named by a digit: "-1" and "-.5" are values, whatever option they follow.
    return argument.size() > 1 && argument.at(0) == u'-' &&
           (argument.at(1).isDigit() ||
            (argument.size() > 2 && argument.at(1) == u'.' && argument.at(2).isDigit()));
}

// Only the form "--name value" reaches for the next argument; "--name=value" carries its own and
// gives false.
bool ArgumentParser::takesValue(const QString &argument) const
{
    if (!argument.startsWith("--"_L1) || argument.contains(u'='))
        return false;
    const QString name = argument.mid(2);
    for (const QCommandLineOption &option : mOptions)
        if (!option.valueName().isEmpty() && option.names().contains(name))
            return true;
    return false;
}

QString ArgumentParser::parse(const QByteArrayList &arguments)
{
    // Qt's parser skips the first entry as the program's name, so one is put there and the walk
    // below starts at 1.
    QStringList latin1{u"orlenby"_s};
    for (const QByteArray &argument : arguments)
        latin1 << QString::fromLatin1(argument);

    // What QCommandLineParser would take as an option's value, looked at first.
    for (qsizetype i = 1; i < latin1.size(); ++i) {
        const QString &a = latin1.at(i);
        if (a == "--"_L1)
            break;
        if (takesValue(a)) {
            if (i + 1 >= latin1.size())
                return u"%1 needs a value"_s.arg(a);
            const QString &next = latin1.at(i + 1);
            if (next.size() > 1 && next.startsWith(u'-') && !isNegativeNumber(next))
                return u"%1 needs a value, not the option %2 (write %1=NAME for a name that "
                       "starts with -)"_s.arg(a, display(next.toLatin1()));
            // Steps over the value, so in "--folder print align" the word print is not taken for
            // the command.
            ++i;
            continue;
        }
        // Words after the command belong to its own parser and may include options unknown here.
        if (mStopAtCommand && !a.startsWith(u'-'))
            break;
    }

    if (!mParser.parse(latin1)) {
        const QStringList unknown = mParser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.first();
            return u"unknown option: %1%2"_s.arg(name.size() == 1 ? u"-"_s : u"--"_s,
                                                 display(name.toLatin1()));
        }
        return mParser.errorText();
    }
    // Catches "--name=" and an empty next argument, which Qt accepts as values.
    for (const QCommandLineOption &option : mOptions) {
        if (option.valueName().isEmpty() || !mParser.isSet(option.names().first()) ||
            mMayBeEmpty.contains(option.names().first()))
            continue;
        for (const QString &v : mParser.values(option.names().first()))
            if (v.isEmpty())
                return u"--%1 needs a value"_s.arg(option.names().first());
    }
    return {};
}

QByteArray ArgumentParser::value(const QString &name) const
{
    return mParser.value(name).toLatin1();
}

QByteArrayList ArgumentParser::positional() const
{
    QByteArrayList list;
    for (const QString &a : mParser.positionalArguments())
        list << a.toLatin1();
    return list;
}

QString ArgumentParser::display(const QByteArray &argument)
{
    return QString::fromLocal8Bit(argument);
}
