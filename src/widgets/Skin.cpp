#include "widgets/Skin.h"

#include "model/pictures/SkinPicture.h"
#include "model/settings/OneLineFile.h"
#include "model/settings/ProgramFiles.h"
#include "widgets/SkinSurface.h"

using namespace Qt::StringLiterals;

QString Skin::file()
{
    return ProgramFiles::path(ProgramFiles::File::Skin);
}

QString Skin::noSkin()
{
    return u"noskin"_s;
}

QString Skin::show(SkinSurface &surface, const QString &path, const QSize &windowSize)
{
    const SkinPicture::Result loaded = SkinPicture::load(path, SkinPicture::boundFor(windowSize));
    if (loaded.picture.isNull())
        return loaded.error.isEmpty() ? u"not a picture"_s : loaded.error;
    surface.setBackgroundPicture(QPixmap::fromImage(loaded.picture));
    return {};
}

void Skin::load(SkinSurface &surface)
{
    const QString line = OneLineFile::readFirstLine(file());
    // The word is exact: "NoSkin" is tried as a path like any other text.
    // An empty line names no picture, so the window ends up with none.
    if (line == noSkin() || line.isEmpty()) {
        surface.clearBackgroundPicture();
        return;
    }
    // A missing or unreadable picture leaves the window as it was; skin.ini is kept and
    // tried again at the next load.
    (void)show(surface, line, surface.window()->size());
}
