#pragma once

#include <QList>
#include <QMap>
#include <QString>

template <class> class SettingsGroup;

// The label sheet in the printer: the shipped sheet whose label was applied last (its labels
// then print whole) and, for each sheet, which labels of the one loaded are printed already,
// so that a partly used sheet is offered the rest. The [sheet] group of orlenby.ini.
struct LoadedSheet
{
    QString id; // empty: no sheet, the label alone as designed
    // The presets dialog's "whole sheet" choice, kept for the next time it opens.
    bool whole = false;
    // Sheet id -> the labels printed on it (numbers from 1, in order).
    QMap<QString, QList<int>> used;

    [[nodiscard]] QList<int> usedOf(const QString &sheet) const { return used.value(sheet); }
    // Adds labels to those printed on sheet; once all count labels are used, the next sheet
    // starts afresh.
    void markUsed(const QString &sheet, const QList<int> &labels, int count);

    // "id=herma-5115", "whole=true", "used=herma-5115 1; rayfilm-scd1 1,3-4". Read and written
    // through SettingsStore.
    [[nodiscard]] static const SettingsGroup<LoadedSheet> &settings();

    friend bool operator==(const LoadedSheet &, const LoadedSheet &) = default;
};
