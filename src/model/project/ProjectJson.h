#pragma once

#include "model/document/Document.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The document as a project file keeps it, as JSON (docs/project-format.md): the eleven
// positions with their exact millimetres, the label, each pane's fill, the words and the track
// list. Reading is as lenient as the settings files are: a value that does not read keeps its
// default and is told in notes, and what a newer version adds is passed over.
class ProjectJson
{
public:
    // The rows beyond the kinds' places a file may hold, and their highest number.
    static constexpr int maxRows = 32;
    static constexpr int maxRowNumber = 999;

    // Written with number 1 of each kind in its place, whichever row the content shows.
    [[nodiscard]] static QJsonObject toJson(const Document::Content &content);
    [[nodiscard]] static Document::Content fromJson(const QJsonObject &object, QStringList &notes);

    // An exact length as decimal millimetres, with no more digits than it needs: "84.1375",
    // "-3", "0.000001". Nanometres are the smallest step, so the text holds the length exactly.
    [[nodiscard]] static QString lengthText(Length length);
    // The text lengthText() writes; none for anything else (at most six decimals, no exponent).
    [[nodiscard]] static std::optional<Length> readLength(const QString &text);
};
