/*
 * Keeps count of the labels already printed on each sheet and converts that record to and from its
 * settings text. markUsed() changes the map, and settings() describes how the group's values are
 * read and written.
 */
#include "model/document/LoadedSheet.h"

#include "model/document/SheetLabels.h"
#include "model/settings/SettingsGroup.h"

#include <algorithm>

using namespace Qt::StringLiterals;

void LoadedSheet::markUsed(const QString &sheet, const QList<int> &labels, int count)
{
    QList<int> all = used.value(sheet);
    for (const int n : labels)
        if (!all.contains(n))
            all << n;
    std::sort(all.begin(), all.end());
    // The size is compared, so labels must lie within 1 to count. With 1 and 3 used of 4, adding 3
    // and 4 stores 1, 3, 4; adding 2 then removes the entry.
    if (all.size() >= count)
        used.remove(sheet);
    else
        used.insert(sheet, all);
}

const SettingsGroup<LoadedSheet> &LoadedSheet::settings()
{
    using Group = SettingsGroup<LoadedSheet>;
    static const Group group(
        u"sheet"_s, u"label sheet"_s,
        {Group::text(
             u"id"_s, [](LoadedSheet &s) -> QString & { return s.id; }, 200),
         Group::onOff(
             u"whole"_s, [](LoadedSheet &s) -> bool & { return s.whole; }, "true"_L1, "false"_L1),
         {u"used"_s,
          [](const QString &text, LoadedSheet &sheet, const IniFile &) -> std::optional<QString> {
              for (const QString &entry : text.split(u';', Qt::SkipEmptyParts)) {
                  // The first blank ends the id and a semicolon ends the entry, so an id can hold
                  // neither.
                  const QString id = entry.trimmed().section(u' ', 0, 0);
                  const std::optional<QList<int>> labels =
                      SheetLabels::parse(entry.trimmed().section(u' ', 1));
                  if (id.isEmpty() || !labels)
                      return u"not a sheet and its labels"_s;
                  // A sheet named twice keeps the later entry's labels.
                  sheet.used.insert(id, *labels);
              }
              return std::nullopt;
          },
          [](const LoadedSheet &sheet, IniFile &) -> std::optional<QString> {
              if (sheet.used.isEmpty())
                  return std::nullopt;
              QStringList entries;
              // QMap runs in key order, so equal records give equal text.
              for (auto it = sheet.used.cbegin(); it != sheet.used.cend(); ++it)
                  entries << it.key() + u' ' + SheetLabels::text(it.value());
              return entries.join(u"; "_s);
          }}});
    return group;
}
