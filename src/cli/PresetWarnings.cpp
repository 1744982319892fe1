/*
 * Builds the warning for a preset that sets none of the items a job prints. One shared item is
 * enough for silence: a preset for label and front raises nothing when only the front is printed.
 */
#include "cli/PresetWarnings.h"

#include "model/document/LayoutPresets.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString PresetWarnings::unusedBy(const LayoutPreset &preset, const QString &name, bool label,
                                 bool front, bool back)
{
    if ((label && preset.label) || (front && preset.front) || (back && preset.back))
        return {};
    QStringList sets;
    if (preset.label)
        sets << u"the CD label"_s;
    if (preset.front)
        sets << u"the front cover"_s;
    if (preset.back)
        sets << u"the back cover"_s;
    QStringList prints;
    if (label)
        prints << u"the CD label"_s;
    if (front)
        prints << u"the front cover"_s;
    if (back)
        prints << u"the back cover"_s;
    // Two printed items give "keep their layout", a single one "keeps its layout".
    return u"preset %1 sets %2 only; this job prints %3, which %4"_s.arg(
        name.trimmed(), sets.join(u" and "_s), prints.join(u" and "_s),
        prints.size() > 1 ? u"keep their layout"_s : u"keeps its layout"_s);
}
