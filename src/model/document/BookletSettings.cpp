#include "model/document/BookletSettings.h"

#include "model/settings/SettingsGroup.h"

using namespace Qt::StringLiterals;

int BookletSettings::pageCount() const
{
    switch (kind) {
    case Kind::Single: return 1;
    case Kind::Folded: return 2;
    case Kind::Stapled: return pages;
    }
    return 1;
}

bool BookletSettings::isPageCount(int pages)
{
    return pages >= fewestPages && pages <= mostPages && pages % 4 == 0;
}

QLatin1StringView BookletSettings::name(Kind kind)
{
    switch (kind) {
    case Kind::Single: return "single"_L1;
    case Kind::Folded: return "folded"_L1;
    case Kind::Stapled: return "stapled"_L1;
    }
    return "single"_L1;
}

std::optional<BookletSettings::Kind> BookletSettings::kindNamed(const QString &name)
{
    const QString n = name.trimmed().toLower();
    for (const Kind kind : {Kind::Single, Kind::Folded, Kind::Stapled})
        if (n == BookletSettings::name(kind))
            return kind;
    return std::nullopt;
}

std::optional<int> BookletSettings::parsePages(const QString &text, QString *error)
{
    bool ok = false;
    const int pages = text.trimmed().toInt(&ok);
    if (ok && isPageCount(pages))
        return pages;
    if (error)
        *error = u"a booklet has 4, 8, 12 or 16 pages"_s;
    return std::nullopt;
}

const SettingsGroup<BookletSettings> &BookletSettings::settings()
{
    using Group = SettingsGroup<BookletSettings>;
    static const Group group(
        u"booklet"_s, u"booklet settings"_s,
        {Group::choice<Kind>(u"kind"_s, [](BookletSettings &s) -> Kind & { return s.kind; },
                             {name(Kind::Single), name(Kind::Folded), name(Kind::Stapled)}),
         {u"pages"_s,
          [](const QString &text, BookletSettings &s, const IniFile &) -> std::optional<QString> {
              QString why;
              if (const std::optional<int> pages = parsePages(text, &why))
                  s.pages = *pages;
              else
                  return why;
              return std::nullopt;
          },
          [](const BookletSettings &s, IniFile &) -> std::optional<QString> {
              return QString::number(s.pages);
          }},
         Group::text(
             u"notes"_s, [](BookletSettings &s) -> QString & { return s.notes; }, longestNotes)});
    return group;
}
