#include "TestFolder.h"

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

TestFolder::TestFolder(bool shipped)
{
    ProgramFolder::setPath(mDir.path());
    if (!shipped)
        return;
    const QString from = qEnvironmentVariable("ORLENBY_PROGRAM_DIR");
    for (const QString &name : {u"default.cfg"_s, u"front1.jpg"_s, u"back1.jpg"_s, u"label1.gif"_s,
                                u"readme.txt"_s, u"orlenby.qch"_s})
        QFile::copy(QDir(from).filePath(name), mDir.filePath(name));
}

QByteArray TestFolder::read(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void TestFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

bool TestFolder::exists(const QString &name) const
{
    return QFile::exists(file(name));
}
