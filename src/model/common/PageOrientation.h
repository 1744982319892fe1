#pragma once

#include <QPageLayout>
#include <QString>
#include <optional>

// Which way round a page prints. The program passes this everywhere; the numbers 1 and 2 and
// Qt's own enum appear only at the edges, through the conversions below.
enum class PageOrientation { Portrait, Landscape };

namespace PageOrientations {

// The numbers the printer dialog keeps and the preview engine's setOrientation takes:
// 1 portrait, 2 landscape. Every number other than 1 counts as landscape.
inline constexpr int portraitCode = 1;
inline constexpr int landscapeCode = 2;
[[nodiscard]] PageOrientation fromCode(int code);
[[nodiscard]] int toCode(PageOrientation orientation);

[[nodiscard]] QPageLayout::Orientation toPageLayout(PageOrientation orientation);
[[nodiscard]] PageOrientation fromPageLayout(QPageLayout::Orientation orientation);

// "portrait" or "landscape", as a settings file keeps it; no orientation for any other text.
[[nodiscard]] QString toText(PageOrientation orientation);
[[nodiscard]] std::optional<PageOrientation> fromText(const QString &text);

} // namespace PageOrientations
