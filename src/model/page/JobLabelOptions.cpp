#include "model/page/JobLabelOptions.h"

using namespace Qt::StringLiterals;

JobLabelOptions::Result JobLabelOptions::apply(const LayoutFields::Texts &fields,
                                               const LabelSettings &stored, const PaperFrame &frame,
                                               const QList<LayoutPreset> &presets) const
{
    Result r;
    r.fields = fields;
    r.label = stored;
    if (preset) {
        const LayoutPresets::Named named = LayoutPresets::named(presets, *preset);
        const std::optional<LayoutPreset> &p = named.preset;
        if (!p && named.candidates.size() > 1) {
            r.error = u"--preset %1 fits %2 presets: %3"_s.arg(preset->trimmed())
                          .arg(named.candidates.size())
                          .arg(named.candidates.join(u", "_s));
            r.wrongUsage = true;
            return r;
        }
        // A name no preset or sheet answers to is the user's to mend, as one fitting several.
        if (!p) {
            r.error = u"no such preset: %1 (\"orlenby presets\" lists them)"_s.arg(*preset);
            r.wrongUsage = true;
            return r;
        }
        const PresetApplication a = LayoutPresets::apply(*p, frame, fields, stored);
        if (!a.fits()) {
            // Named as given, and by its id when that was an earlier name.
            const QString given = preset->trimmed();
            const QString name = given.compare(p->id, Qt::CaseInsensitive) == 0
                                     ? p->id
                                     : u"%1 (%2)"_s.arg(given, p->id);
            r.error =
                u"preset %1 does not fit %2: %3"_s.arg(name, frame.name, a.problems.join(u"; "_s));
            return r;
        }
        r.fields = a.fields;
        r.label = a.label;
        r.remainders = a.remainders;
        r.preset = p;
    }
    QString why;
    if (shape) {
        const auto s = LabelSettings::parseShape(*shape, &why);
        if (!s) {
            r.error = u"--label-shape %1: %2"_s.arg(*shape, why);
            return r;
        }
        r.label.shape = *s;
    }
    if (hole) {
        const auto h = LabelSettings::parseHole(*hole, &why);
        if (!h) {
            r.error = u"--hole %1: %2"_s.arg(*hole, why);
            return r;
        }
        r.label.hole = *h;
    }
    if (bleed) {
        const auto b = LabelSettings::parseBleed(*bleed, &why);
        if (!b) {
            r.error = u"--bleed %1: %2"_s.arg(*bleed, why);
            return r;
        }
        r.label.bleed = *b;
    }
    if (cutLines)
        r.label.cutLines = true;
    if (foldLines)
        r.label.foldLines = true;
    return r;
}
