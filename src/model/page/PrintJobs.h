#pragma once

#include "model/common/LenientNumber.h"
#include "model/document/Document.h"
#include "model/document/LabelSettings.h"
#include "model/document/PictureFill.h"
#include "model/document/PrintFields.h"
#include "model/page/PageDescription.h"
#include "model/text/CoverText.h"

#include <QColor>
#include <QString>
#include <array>
#include <optional>

// The pages of the four print jobs, made from the layout fields' texts and the picture files.
// Used by the print commands of the main window and by printing from the command line.
class PrintJobs
{
public:
    enum class Job { Front, Back, FrontAndBack, CdLabel };

    struct Pictures
    {
        // A constructor rather than an aggregate, so that the three paths alone are still a
        // complete initialiser.
        Pictures() = default;
        Pictures(QString f, QString b, QString l, PictureFill fill = {})
            : front(std::move(f)), back(std::move(b)), label(std::move(l)), fill(fill)
        {}

        QString front, back, label;
        // The file of pane 0 (front), 1 (back) or 2 (label).
        [[nodiscard]] QString &path(int pane)
        {
            return pane == 0 ? front : pane == 1 ? back : label;
        }
        // How each picture fills its box; stretch, the designed way, unless set.
        PictureFill fill;
        // How each picture is placed in its box by hand (its crop offset, zoom, turn and
        // mirror; the rest of each value is not read), and the colour printed under it (none:
        // the paper). The defaults print as the fill alone does.
        std::array<PartPicture, PictureFill::paneCount> placed{};
        std::array<QColor, PictureFill::paneCount> colours{};
        // Each part's fill, placement and colour as the content holds them; the files stay.
        void placeAs(const Document::Content &content);
        // The working copies tmp1, tmp2 and tmp3 in the program folder, filling their boxes
        // as fill says.
        [[nodiscard]] static Pictures workingCopies(const PictureFill &fill);
        // The pictures as the document's parts hold them: each part's working copy (the one
        // in the program folder where the part names none) and its fill.
        [[nodiscard]] static Pictures of(const Document::Content &content);
    };

    // A field, or a sum of two fields, outside the 16-bit range stops a job before it draws.
    struct Error
    {
        LenientNumber::Status status = LenientNumber::Status::Ok;
        QString fields;  // "txtFw", or "txtFx+txtFw" for a sum
        QString message; // one sentence that names the field and the range
    };

    struct Result
    {
        PageDescription page;
        std::optional<Error> error;
        [[nodiscard]] bool ok() const { return !error; }
    };

    [[nodiscard]] static QString title(Job job);
    // What a job says of this field's text when it refuses it; none when the field reads.
    [[nodiscard]] static std::optional<Error> fieldError(LayoutRecord::Line line,
                                                         const QString &text);
    [[nodiscard]] static Result page(Job job, const PrintFields &fields, const Pictures &pictures,
                                     PageOrientation orientation);
    // The same with the label's shape and the back cover's fold lines as set; the default
    // settings give exactly the page above.
    [[nodiscard]] static Result page(Job job, const PrintFields &fields, const Pictures &pictures,
                                     PageOrientation orientation, const LabelSettings &label);
    // The same with the words of text over the pictures of the parts the job prints, and the
    // track list on the back cover when the job prints it.
    [[nodiscard]] static Result page(Job job, const PrintFields &fields, const Pictures &pictures,
                                     PageOrientation orientation, const LabelSettings &label,
                                     const CoverText &text, const TrackList &tracks = {});
};
