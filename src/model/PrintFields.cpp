#include "model/PrintFields.h"

using namespace Qt::StringLiterals;

PrintFields PrintFields::fromLines(const QStringList &lines)
{
    const auto at = [&lines](qsizetype i) { return i < lines.size() ? lines.at(i) : QString(); };
    PrintFields f;
    f.txtXcoord = at(0);
    f.txtYcoord = at(1);
    f.txtFx = at(2);
    f.txtFy = at(3);
    f.txtRx = at(4);
    f.txtRy = at(5);
    f.txtFh = at(6);
    f.txtFw = at(7);
    f.txtRh = at(8);
    f.txtRw = at(9);
    f.txtOffset = at(10);
    return f;
}

PrintFields PrintFields::defaults()
{
    return fromLines({u"15"_s, u"15"_s, u"15"_s, u"15"_s, u"15"_s, u"140"_s, u"120"_s, u"120"_s,
                      u"118"_s, u"150"_s, u"118"_s});
}
