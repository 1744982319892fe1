/*
 * Runs command-line tools and turns their outcome into a string, empty for success; the tone maker
 * goes through the same runner, so its failures read alike.
 */
#include "AudioFixture.h"

#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QString AudioFixture::run(const QString &program, const QStringList &arguments)
{
    // Looked up first so that a missing tool gives a different text from one that ran and failed.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return u"no %1 here"_s.arg(program);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return u"%1 failed: %2"_s.arg(program,
                                      QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

QString AudioFixture::tone(const QString &path, double seconds)
{
    return run(u"sox"_s, {u"-n"_s, u"-r"_s, u"8000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, u"-e"_s,
                          u"signed-integer"_s, path, u"synth"_s, QString::number(seconds),
                          u"sine"_s, u"440"_s});
}
