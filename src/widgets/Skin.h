#pragma once

class QSize;
class QString;
class SkinSurface;

// The skin picture behind the program's windows, named in skin.ini in the program folder. Every
// skinned window loads it from here; the skin commands change it. Nothing here shows a message:
// a skin that cannot be read leaves the window as it was.
class Skin
{
public:
    // Reads skin.ini and gives the surface its picture: "noskin" or an empty line clears it.
    static void load(SkinSurface &surface);
    // Shows the picture at path behind the surface, kept only up to what a window of windowSize
    // can show; false, with the surface unchanged, when the file is no picture.
    [[nodiscard]] static bool show(SkinSurface &surface, const QString &path,
                                   const QSize &windowSize);

    [[nodiscard]] static QString file(); // skin.ini
    // What skin.ini holds when the user removed the skin.
    [[nodiscard]] static QString noSkin();
};
