#include "app/AccessibleNames.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace {
struct Field
{
    const char *field;
    const char *spin;
    const char *name; // item and value
};

constexpr Field kFields[] = {
    {"txtFx", "UpDown3", "Front cover left"},       {"txtFy", "UpDown4", "Front cover top"},
    {"txtFh", "UpDown7", "Front cover height"},     {"txtFw", "UpDown8", "Front cover width"},
    {"txtRx", "UpDown5", "Back cover left"},        {"txtRy", "UpDown6", "Back cover top"},
    {"txtRh", "UpDown10", "Back cover height"},     {"txtRw", "UpDown9", "Back cover width"},
    {"txtXcoord", "UpDown1", "CD label left"},      {"txtYcoord", "UpDown2", "CD label top"},
    {"txtOffset", "UpDown11", "CD label diameter"},
};

constexpr std::pair<const char *, const char *> kPanes[] = {
    {"Image1", "Front cover picture"},
    {"Image2", "Back cover picture"},
    {"Image3", "CD label picture"},
};
} // namespace

QString AccessibleNames::of(const QString &objectName)
{
    for (const Field &f : kFields) {
        if (objectName == QLatin1StringView(f.field))
            return QString::fromLatin1(f.name) + u" (mm)"_s;
        if (objectName == QLatin1StringView(f.spin))
            return QString::fromLatin1(f.name) + u" up/down"_s;
    }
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
