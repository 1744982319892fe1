#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// What every reader's fuzz target needs: the input as bytes, a Qt application object for the
// readers that look at the locale or log, and a private folder for readers that take a path.
namespace fuzzinput {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                                : new QCoreApplication(argc, argv);
    (void)app;
}

// A folder that lives as long as the fuzzing run.
inline const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace fuzzinput
