#include "model/document/EarlierSettings.h"

#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/PictureFill.h"
#include "model/settings/ProgramFiles.h"
#include "model/settings/SettingsFile.h"
#include "model/settings/SettingsGroup.h"

namespace {

// A file read as the earlier version read it: one that cannot be read gives the defaults, a
// value that does not read its own default, each logged.
template <class Value>
void move(ProgramFiles::File which, const char *what, const char *instead, IniFile &built,
          QStringList &used)
{
    const QString file = ProgramFiles::path(which);
    if (const std::optional<QByteArray> text =
            SettingsFile::readEarlier(file, SettingsFile::maximumSize, what, instead, used))
        Value::settings().write(Value::settings().readAnywhere(IniFile::parse(*text, file)), built);
}

} // namespace

void EarlierSettings::install()
{
    static const bool installed = [] {
        SettingsFile::setEarlierFiles(&EarlierSettings::addTo);
        return true;
    }();
    (void)installed;
}

void EarlierSettings::addTo(IniFile &built, QStringList &used)
{
    using File = ProgramFiles::File;
    move<LabelSettings>(File::Label, "label settings", "using the defaults", built, used);
    move<PictureFill>(File::Fill, "picture fill", "every picture stretches to its box", built,
                      used);
    move<FinePositions>(File::FinePositions, "fine positions", "whole millimetres only", built,
                        used);
}
