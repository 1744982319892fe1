#include "model/document/LayoutRecord.h"

#include "model/document/LayoutFields.h"

LayoutRecord LayoutRecord::initial()
{
    LayoutRecord r;
    for (const LayoutField &f : LayoutFields::all())
        r[f.line] = QByteArray(f.defaultText.data(), f.defaultText.size());
    return r;
}
