#include "model/document/DiscWords.h"

#include "model/settings/IniFile.h"
#include "model/settings/SettingsGroup.h"

using namespace Qt::StringLiterals;

namespace {
QString blockGroup(int disc, int block)
{
    return u"text.label.%1.%2"_s.arg(disc).arg(block);
}
} // namespace

const SettingsGroup<DiscWords> &DiscWords::settings()
{
    using Group = SettingsGroup<DiscWords>;
    static const Group group(
        u"discs"_s, u"discs"_s,
        {{u"labels"_s,
          [](const QString &text, DiscWords &value, const IniFile &file) -> std::optional<QString> {
              bool ok = false;
              const int labels = text.trimmed().toInt(&ok);
              if (!ok || labels < 1 || labels > maximum)
                  return u"not a number of discs from 1 to %1"_s.arg(maximum);
              value.discs.clear();
              for (int disc = 2; disc <= labels; ++disc) {
                  QList<TextBlock> blocks;
                  for (int b = 1; file.group(blockGroup(disc, b)); ++b)
                      blocks << CoverText::blockSettings().read(file, blockGroup(disc, b));
                  value.discs << blocks;
              }
              return std::nullopt;
          },
          [](const DiscWords &value, IniFile &file) -> std::optional<QString> {
              // What an earlier write kept, for as many discs as there may have been.
              for (int disc = 2; disc <= maximum; ++disc)
                  for (int b = 1; file.group(blockGroup(disc, b)); ++b)
                      file.removeGroups(blockGroup(disc, b));
              for (qsizetype d = 0; d < value.discs.size() && d + 2 <= maximum; ++d)
                  for (qsizetype b = 0; b < value.discs[d].size(); ++b) {
                      const QString name = blockGroup(int(d) + 2, int(b) + 1);
                      (void)file.appendGroup(name);
                      CoverText::blockSettings().write(value.discs[d][b], file, name);
                  }
              return QString::number(std::min<qsizetype>(value.discs.size() + 1, maximum));
          }}});
    return group;
}
