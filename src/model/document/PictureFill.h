#pragma once

#include "model/document/CoverPart.h"
#include "platform/FileResult.h"

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

template <class> class SettingsGroup;

// How each pane's picture fills its box on the page: stretched to the box (the designed way,
// and the default), fitted inside it with white bands, or cropped to cover it. Kept in the
// [fill] group of orlenby.ini (SettingsFile), so the eleven-line layout files stay as they are.
class PictureFill
{
public:
    enum class Mode { Stretch, Fit, Crop };
    // Front cover, back cover, CD label: the panes' order everywhere, the cover's parts'.
    static constexpr int paneCount = CoverParts::count;

    // Where a picture is drawn for a box, in the box's units. crop is null unless the
    // picture runs past the box and must be cut to it.
    struct Placement
    {
        QRectF picture;
        QRectF crop;
    };

    [[nodiscard]] Mode mode(int pane) const;
    void setMode(int pane, Mode mode);

    // A picture of pixels placed in box by mode, centred. A box drawn from its right or
    // bottom edge (negative size, a mirrored picture) gives a picture rectangle the same way
    // round. Stretch, an empty box or an unknown pixel size give the box itself.
    [[nodiscard]] static Placement place(Mode mode, const QRectF &box, QSize pixels);
    // Refits a picture item of a page description, given its rectangle (taken as the box)
    // and its crop. Stretch changes nothing.
    static void apply(QRectF &picture, QRectF &crop, Mode mode, QSize pixels);
    // The pixel size of a picture file, upright, read from its header only; invalid when
    // the file is no picture that says its size.
    [[nodiscard]] static QSize pixelSize(const QString &path);

    // The [fill] group of orlenby.ini: front, back and label, each stretch, fit or crop
    // (stretch where a value does not read). Read and written through SettingsStore.
    [[nodiscard]] static const SettingsGroup<PictureFill> &settings();

    [[nodiscard]] static std::optional<Mode> parseMode(const QString &text);
    // "stretch", "fit" or "crop": as the file and the command line spell them.
    [[nodiscard]] static QString modeName(Mode mode);

    friend bool operator==(const PictureFill &, const PictureFill &) = default;

private:
    std::array<Mode, paneCount> mModes{};
};
