#pragma once

#include "model/settings/IniFile.h"
#include "platform/Logging.h"

#include <QLatin1StringView>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

// One group of orlenby.ini declared once, as a plain value and the keys that keep it: each key
// with its name, how its text reads into the value (its type and range) and how the value is
// written back. The default of each key is the value's own, as a default-made Value holds it.
// Reading is lenient: a key whose text does not read keeps its default and is logged with its
// file and line, as is a key the group does not know (unless unknown keys are a later
// version's, and left for it). Writing replaces the group's keys in their declared order and
// keeps the rest of the file as it stood.
//
// The settings room knows no document: the groups are declared where their values live.
template <class Value> class SettingsGroup
{
public:
    struct Key
    {
        QString name;
        // Reads the key's text into value; the reason when it does not read.
        std::function<std::optional<QString>(const QString &text, Value &value,
                                             const IniFile &file)>
            read;
        // The key's text for value; none: the key is left out. May change groups of its own
        // in file (a list kept as groups of its own).
        std::function<std::optional<QString>(const Value &value, IniFile &file)> write;
    };

    enum class Unknown { Logged, LeftForLaterVersions };

    SettingsGroup(QString name, QString caption, QList<Key> keys, Unknown unknown = Unknown::Logged)
        : mName(std::move(name)), mCaption(std::move(caption)), mKeys(std::move(keys)),
          mUnknown(unknown)
    {}

    [[nodiscard]] const QString &name() const { return mName; }

    // What a missing group or key gives; a default-made Value unless set.
    void setDefault(Value value) { mDefault = std::move(value); }
    // After every key is read: what holds between keys (a smallest size no larger than the
    // largest, say).
    void setFinish(std::function<void(Value &)> finish) { mFinish = std::move(finish); }

    // The group's value in file: the defaults where the group or a key is missing.
    [[nodiscard]] Value read(const IniFile &file) const { return read(file, mName); }
    // The same from another group of the same keys (one of a list).
    [[nodiscard]] Value read(const IniFile &file, QStringView group) const
    {
        return fromEntries(file.entries(group), file);
    }
    // The keys wherever they stand in file, as the files of earlier versions were read.
    [[nodiscard]] Value readAnywhere(const IniFile &file) const
    {
        return fromEntries(file.allEntries(), file);
    }

    // Replaces the group's keys in file (the group is added at the end when missing).
    void write(const Value &value, IniFile &file) const { write(value, file, mName); }
    void write(const Value &value, IniFile &file, const QString &group) const
    {
        (void)file.ensureGroup(group);
        for (const Key &key : mKeys) {
            const std::optional<QString> text = key.write(value, file);
            // Looked up again: a key's own groups may have moved the others.
            IniFile::Group *g = file.group(group);
            if (text)
                g->set(key.name, *text);
            else
                g->remove(key.name);
        }
    }

    // Keys of the kinds the settings take. get gives the member a key keeps.
    template <class T> using Member = T &(*)(Value &);

    static Key onOff(const QString &name, Member<bool> get, QLatin1StringView on,
                     QLatin1StringView off)
    {
        return {
            name,
            [get](const QString &text, Value &value, const IniFile &) -> std::optional<QString> {
                const QString t = text.trimmed().toLower();
                if (t == QLatin1StringView("true") || t == QLatin1StringView("on") ||
                    t == QLatin1StringView("1") || t == QLatin1StringView("yes"))
                    get(value) = true;
                else if (t == QLatin1StringView("false") || t == QLatin1StringView("off") ||
                         t == QLatin1StringView("0") || t == QLatin1StringView("no"))
                    get(value) = false;
                else
                    return QStringLiteral("neither true nor false");
                return std::nullopt;
            },
            [get, on, off](const Value &value, IniFile &) -> std::optional<QString> {
                return get(const_cast<Value &>(value)) ? QString(on) : QString(off);
            }};
    }

    // A number from low to high; written with up to digits significant figures.
    static Key number(const QString &name, Member<double> get, double low, double high,
                      int digits = 10)
    {
        return {name,
                [get, low, high](const QString &text, Value &value,
                                 const IniFile &) -> std::optional<QString> {
                    bool ok = false;
                    const double n = QLocale::c().toDouble(text.trimmed(), &ok);
                    if (!ok || !std::isfinite(n) || n < low || n > high)
                        return QStringLiteral("not a number from %1 to %2").arg(low).arg(high);
                    get(value) = n;
                    return std::nullopt;
                },
                [get, digits](const Value &value, IniFile &) -> std::optional<QString> {
                    return QLocale::c().toString(get(const_cast<Value &>(value)), 'g', digits);
                }};
    }

    // One of names, as the file spells them (case and blanks aside when read).
    template <class Enum>
    static Key choice(const QString &name, Member<Enum> get, QList<QLatin1StringView> names)
    {
        return {name,
                [get, names](const QString &text, Value &value,
                             const IniFile &) -> std::optional<QString> {
                    const QString t = text.trimmed().toLower();
                    for (qsizetype i = 0; i < names.size(); ++i)
                        if (t == names[i]) {
                            get(value) = Enum(i);
                            return std::nullopt;
                        }
                    return QStringLiteral("not one of ") +
                           QStringList(names.cbegin(), names.cend()).join(u", ");
                },
                [get, names](const Value &value, IniFile &) -> std::optional<QString> {
                    return QString(names.value(qsizetype(get(const_cast<Value &>(value)))));
                }};
    }

    // Words as typed, up to longest characters, kept on one line by IniFile's escapes.
    static Key text(const QString &name, Member<QString> get, qsizetype longest)
    {
        return {name,
                [get, longest](const QString &text, Value &value,
                               const IniFile &) -> std::optional<QString> {
                    get(value) = IniFile::unescapeLeniently(text).left(longest);
                    return std::nullopt;
                },
                [get](const Value &value, IniFile &) -> std::optional<QString> {
                    return IniFile::escape(get(const_cast<Value &>(value)));
                }};
    }

    // A list of values kept as groups of their own, prefix1, prefix2 ..., each read and
    // written by item; the key holds how many. Without the key the list keeps its default;
    // with it, the groups that follow one another from prefix1 are the list.
    template <class Item>
    static Key list(const QString &name, Member<QList<Item>> get, QString prefix,
                    const SettingsGroup<Item> &item)
    {
        return {name,
                [get, prefix, &item](const QString &, Value &value,
                                     const IniFile &file) -> std::optional<QString> {
                    QList<Item> items;
                    for (int n = 1; file.group(prefix + QString::number(n)); ++n)
                        items << item.read(file, prefix + QString::number(n));
                    get(value) = items;
                    return std::nullopt;
                },
                [get, prefix, &item](const Value &value, IniFile &file) -> std::optional<QString> {
                    for (int n = 1; file.group(prefix + QString::number(n)); ++n)
                        file.removeGroups(prefix + QString::number(n));
                    const QList<Item> &items = get(const_cast<Value &>(value));
                    for (qsizetype n = 0; n < items.size(); ++n) {
                        const QString group = prefix + QString::number(n + 1);
                        (void)file.appendGroup(group);
                        item.write(items[n], file, group);
                    }
                    return QString::number(items.size());
                }};
    }

private:
    Value fromEntries(const QList<IniFile::Line> &entries, const IniFile &file) const
    {
        Value value = mDefault;
        for (const IniFile::Line &line : entries) {
            const Key *key = nullptr;
            for (const Key &k : mKeys)
                if (k.name == line.key)
                    key = &k;
            const auto bad = [&](const QString &why) {
                qCWarning(lcLayout).noquote() << QStringLiteral("%1: %2: %3=%4 ignored (%5)")
                                                     .arg(file.where(line), mCaption, line.key,
                                                          line.value.trimmed().left(80), why);
            };
            if (!key) {
                if (mUnknown == Unknown::Logged)
                    bad(QStringLiteral("unknown setting"));
                continue;
            }
            if (const std::optional<QString> why = key->read(line.value, value, file))
                bad(*why);
        }
        if (mFinish)
            mFinish(value);
        return value;
    }

    QString mName;
    QString mCaption;
    QList<Key> mKeys;
    Unknown mUnknown;
    Value mDefault{};
    std::function<void(Value &)> mFinish;
};
