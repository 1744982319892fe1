#include "model/common/PageOrientation.h"

using namespace Qt::StringLiterals;

namespace PageOrientations {

PageOrientation fromCode(int code)
{
    return code == portraitCode ? PageOrientation::Portrait : PageOrientation::Landscape;
}

int toCode(PageOrientation orientation)
{
    return orientation == PageOrientation::Portrait ? portraitCode : landscapeCode;
}

QPageLayout::Orientation toPageLayout(PageOrientation orientation)
{
    return orientation == PageOrientation::Portrait ? QPageLayout::Portrait
                                                    : QPageLayout::Landscape;
}

PageOrientation fromPageLayout(QPageLayout::Orientation orientation)
{
    return orientation == QPageLayout::Portrait ? PageOrientation::Portrait
                                                : PageOrientation::Landscape;
}

QString toText(PageOrientation orientation)
{
    return orientation == PageOrientation::Portrait ? u"portrait"_s : u"landscape"_s;
}

std::optional<PageOrientation> fromText(const QString &text)
{
    if (text == "portrait"_L1)
        return PageOrientation::Portrait;
    if (text == "landscape"_L1)
        return PageOrientation::Landscape;
    return std::nullopt;
}

} // namespace PageOrientations
