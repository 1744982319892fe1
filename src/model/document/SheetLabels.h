#pragma once

#include "model/document/LayoutPresets.h"
#include "model/document/PrintFields.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <optional>

// The labels of a sheet as the label job prints them: lists of label numbers as a user writes
// them ("2", "1,3-4"), and where each label of a sheet lies from the one the fields place.
class SheetLabels
{
public:
    // Label numbers from 1, each once, in order; none (why in why) when the text does not read.
    [[nodiscard]] static std::optional<QList<int>> parse(const QString &text,
                                                         QString *why = nullptr);
    // The shortest text of a list: {1, 3, 4} gives "1,3-4".
    [[nodiscard]] static QString text(const QList<int> &labels);
    // The numbers of list that the sheet lacks.
    [[nodiscard]] static QList<int> missing(const QList<int> &labels, int count);

    // A sheet whose label the fields hold, for the paper of frame.
    struct InForce
    {
        LayoutPreset sheet;
        int at = 1; // which label the fields place
        // Each label's offset from the one the fields place, mm: label 1 first.
        QList<QPointF> offsets;
        [[nodiscard]] int count() const { return int(offsets.size()); }
    };
    // The sheet, when the fields (with their fine parts) place one of its labels exactly as
    // the sheet has it on this paper; none when the label was moved or sized since.
    [[nodiscard]] static std::optional<InForce>
    inForce(const LayoutPreset &sheet, const PaperFrame &frame, const PrintFields &fields);
    // A label's name for a person: "label 2 (lower)".
    [[nodiscard]] static QString name(const InForce &sheet, int number);
};
