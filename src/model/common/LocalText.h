#pragma once

#include <QByteArray>
#include <QString>

// Text of the program's own files in the user's locale encoding, which Qt takes as UTF-8 on
// Linux (as QString::fromLocal8Bit does). Bytes that are not valid text, such as a file name
// written in another encoding, are kept: each becomes a lone surrogate U+DC80..U+DCFF on
// decoding and the same byte again on encoding, so decode then encode gives back every byte.
class LocalText
{
public:
    [[nodiscard]] static QString decode(const QByteArray &bytes);
    [[nodiscard]] static QByteArray encode(const QString &text);
};
