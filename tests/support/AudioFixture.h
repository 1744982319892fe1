#pragma once

#include <QString>
#include <QStringList>

// Audio files for the track readers' tests, made by the Debian tools the tests install (sox,
// flac, lame, metaflac ...). Each returns empty when it worked, else why not: a missing tool
// says so, so that a test can skip rather than fail.
namespace AudioFixture {
QString run(const QString &program, const QStringList &arguments);
// Silence-free audio of the given length: a sine, mono, 8 kHz, 16 bits.
QString tone(const QString &path, double seconds);
} // namespace AudioFixture
