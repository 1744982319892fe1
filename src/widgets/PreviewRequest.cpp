/*
 * Turns a preview request into one line of text for the log, with its settings in a fixed order.
 */
#include "widgets/PreviewRequest.h"

#include <QStringList>

using namespace Qt::StringLiterals;

// Values appear as stored, not as the user sees them: the unit is its number, the first page
// counts from 0 and the window size is in twips.
QString PreviewRequest::toText() const
{
    const auto yes = [](bool on) { return on ? u"yes"_s : u"no"_s; };
    // Joined, not arg()-ed: a title may hold a '%'.
    const QStringList parts{
        u"unit "_s + QString::number(int(unit)),
        PageOrientations::toText(orientation),
        u"title \""_s + title + u'"',
        u"from paper corner "_s + yes(measureFromPaperCorner),
        u"job named after title "_s + yes(nameJobAfterTitle),
        u"document option 2 "_s + yes(documentOption2),
        u"close \""_s + closeCaption + u'"',
        u"print offered "_s + yes(offersPrint),
        u"facing pages "_s + yes(facingPages),
        u"fit to width "_s + yes(fitToWidth),
        u"centred "_s + yes(centred),
        u"first page "_s + QString::number(firstPage),
        u"window "_s + QString::number(windowTwips.width()) + u" x "_s +
            QString::number(windowTwips.height()) + u" twips"_s,
        u"modal "_s + yes(modal),
    };
    return parts.join(u", "_s);
}
