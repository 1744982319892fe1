/*
 * Describes the [design] group once, key by key, and lets SettingsStore read and write through
 * that description. Each key's lambda returns a reference to its field, and the safe margin is
 * bounded by 0 and maximumSafeMargin, 20 mm.
 */
#include "model/settings/DesignSettings.h"

#include "model/settings/SettingsGroup.h"
#include "model/settings/SettingsStore.h"

using namespace Qt::StringLiterals;

const SettingsGroup<DesignSettings> &DesignSettings::settings()
{
    using Group = SettingsGroup<DesignSettings>;
    static const Group group(
        u"design"_s, u"design view settings"_s,
        {Group::number(
             u"safeMargin"_s, [](DesignSettings &s) -> double & { return s.safeMargin; }, 0,
             maximumSafeMargin),
         Group::onOff(
             u"snap"_s, [](DesignSettings &s) -> bool & { return s.snap; }, "true"_L1,
             "false"_L1)});
    return group;
}

DesignSettings DesignSettings::inForce()
{
    return SettingsStore().read<DesignSettings>();
}

FileResult DesignSettings::save() const
{
    return SettingsStore().write(*this);
}
