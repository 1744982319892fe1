#pragma once

#include "model/settings/DiscSettings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// What a printer offers for printing on a disc in its tray, read from its printer description
// (PPD) or from what a driverless printer reports, and the job options that select the tray,
// the disc page and the driver's own centring. Names and values come from the printer: they
// are only ever passed on as option values, never as anything that runs.
class DiscPrinter
{
public:
    // Gutenprint's disc pages, in points: square, the disc's centre at the page's centre.
    static constexpr double cd5InchPoints = 329.0;
    static constexpr double cd3InchPoints = 184.0;
    static constexpr double cdCustomPoints = 340.0;
    // Below this inner diameter the drivers are told the disc prints to its hub.
    static constexpr double smallHubBelow = 30.0;

    struct Range
    {
        double low = 0, high = 0; // points
    };

    // A PPD: the InputSlot choice of the disc tray, the disc page sizes it has (CD5Inch,
    // CD3Inch, CDCustom), the disc MediaType choice where it asks one, and which of the
    // disc options it takes.
    QString tray;
    QStringList pageSizes;
    QString mediaType;
    bool innerRadius = false;     // StpCDInnerRadius
    bool customDiameters = false; // StpCDOuterDiameter and StpCDInnerDiameter
    std::optional<Range> xAdjustment, yAdjustment;
    std::optional<Range> innerDiameterRange; // StpCDInnerDiameter's custom values
    // A driverless printer: the media source and the disc media sizes it reports; a PPD's
    // disc sizes named as PWG names them, for a description made from such a printer.
    bool driverless = false;
    QStringList discMedia; // "disc_standard_40x118mm" ...

    [[nodiscard]] bool hasTray() const { return !tray.isEmpty(); }

    [[nodiscard]] static DiscPrinter fromPpd(const QByteArray &text);
    // The PPD file at path; nothing found when it cannot be read.
    [[nodiscard]] static DiscPrinter fromPpdFile(const QString &path);
    // media-source-supported and media-supported as an IPP printer reports them.
    [[nodiscard]] static DiscPrinter fromIpp(const QStringList &mediaSources,
                                             const QStringList &media);

    struct Job
    {
        QList<QPair<QString, QString>> options; // name, value, in the order sent
        double pagePoints = 0;                  // the square disc page's side
        // How far the page itself must move (mm, right and down) where the driver cannot
        // move the print.
        QPointF pageShift;
        QString error; // empty when the job can be sent
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
        [[nodiscard]] QString value(const QString &name) const;
    };
    // The options of a disc job on this printer for disc, moved by shift (mm, right and down):
    // through the driver's own adjustment where it has one, else by moving the page.
    // printer: its name, for the one sentence that says why not.
    [[nodiscard]] Job job(const DiscSettings &disc, QPointF shift = {},
                          const QString &printer = {}) const;
    // The disc page for disc without any printer: the PDF's page.
    [[nodiscard]] static double pagePointsFor(const DiscSettings &disc);
};
