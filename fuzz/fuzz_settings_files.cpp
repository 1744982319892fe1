// The small settings files of the program folder: whoever can write the folder writes them, and
// a damaged one must never stop the program or change more than its own value.
#include "FuzzInput.h"

#include "model/common/LocalText.h"
#include "model/document/FinePositions.h"
#include "model/document/LabelSettings.h"
#include "model/document/LayoutPresets.h"
#include "model/document/PictureFill.h"
#include "model/printer/AlignmentStore.h"
#include "model/settings/ColourValue.h"
#include "model/settings/IniFile.h"
#include "model/settings/RememberedSettings.h"
#include "model/settings/SettingsGroup.h"
#include "model/text/CoverText.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzinput::ensureApplication();
    const QByteArray text = fuzzinput::bytes(data, size);
    const QString source = QStringLiteral("fuzz.ini");

    // The files of earlier versions, read once to make orlenby.ini.
    const IniFile earlier = IniFile::parse(text, source);
    (void)LabelSettings::settings().readAnywhere(earlier);
    (void)PictureFill::settings().readAnywhere(earlier);
    (void)FinePositions::settings().readAnywhere(earlier);
    QString why;
    (void)RememberedSettings::parse(text, &why);

    // orlenby.ini: every owner reads its group, writes it back, and the text reads again.
    IniFile ini = IniFile::parse(text, source);
    const RememberedSettings::Values remembered = RememberedSettings::fromIni(ini);
    RememberedSettings::store(ini, remembered);
    const auto again = [&ini](const auto &group) { group.write(group.read(ini), ini); };
    again(LabelSettings::settings());
    again(PictureFill::settings());
    again(FinePositions::settings());
    again(CoverText::settings());
    (void)CoverText::settings().read(IniFile::parse(ini.toText(), source));
    (void)RememberedSettings::fromIni(IniFile::parse(ini.toText(), source));
    (void)ColourValue::fromText(LocalText::decode(text.left(64)));

    // The two readers that take a file: the same bytes through a file of the run's own.
    const QString file = fuzzinput::folder().filePath(QStringLiteral("fuzz.ini"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        out.write(text);
        out.close();
        (void)LayoutPresets::loadUser(file);
        const AlignmentStore store(file);
        (void)store.entry(QStringLiteral("Office"));
    }
    return 0;
}
