/*
 * Fills the field texts from a list of lines, ignoring lines beyond the last field.
 */
#include "model/document/PrintFields.h"

PrintFields PrintFields::fromLines(const QStringList &lines)
{
    PrintFields f;
    for (qsizetype i = 0; i < qsizetype(f.texts.size()) && i < lines.size(); ++i)
        f.texts[std::size_t(i)] = lines.at(i);
    return f;
}
