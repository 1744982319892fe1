#include "app/AccessibleNames.h"

#include "model/document/LayoutFields.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
constexpr std::pair<const char *, const char *> kPanes[] = {
    {"Image1", "Front cover picture"},
    {"Image2", "Back cover picture"},
    {"Image3", "CD label picture"},
};
} // namespace

QString AccessibleNames::of(const QString &objectName)
{
    if (const LayoutField *f = LayoutFields::byWidget(objectName))
        return QString(f->accessible) + (objectName == f->widget ? u" (mm)"_s : u" up/down"_s);
    for (const auto &[pane, name] : kPanes)
        if (objectName == QLatin1StringView(pane))
            return QString::fromLatin1(name);
    return {};
}

void AccessibleNames::apply(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>()) {
        const QString name = of(w->objectName());
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
    for (const auto &[pane, name] : kPanes)
        if (auto *w = window.findChild<QWidget *>(QString::fromLatin1(pane)))
            w->setAccessibleDescription(u"Drop a picture file here to open it"_s);
}
