#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <memory>
#include <optional>

struct PaperFrame;
class QPrinter;
struct PrintRequest;

// The printer a run's page goes to, or whose page and printable area a PDF takes, and the
// paper --paper names. A PDF without --printer has no printer.
class RunPrinter
{
public:
    RunPrinter();
    ~RunPrinter();

    // Finds the printer the request names (else the default one, unless it writes a PDF) and
    // sets its paper, orientation and printable area. Empty, or why not.
    [[nodiscard]] QString choose(const PrintRequest &request);

    [[nodiscard]] QPrinter *printer() const { return mPrinter.get(); }
    [[nodiscard]] const std::optional<QPageSize> &paper() const { return mPaper; }

    // The paper the page lies on: the printer's, or the whole sheet a PDF is written on.
    [[nodiscard]] PaperFrame frame(QPageLayout::Orientation orientation) const;
    // A PDF's page: the printer's page and printable area, or else the whole sheet of the paper
    // asked for.
    [[nodiscard]] QPageLayout pdfLayout(QPageLayout::Orientation orientation) const;
    // The page size of a PDF of the alignment sheet: the printer's, --paper's, else A4.
    [[nodiscard]] QPageSize sheetSize() const;

    // The paper size by its name or key, in any letter case ("A4", "letter", "US Letter").
    [[nodiscard]] static std::optional<QPageSize> paperNamed(const QString &name);

private:
    std::optional<QPageSize> mPaper;
    std::unique_ptr<QPrinter> mPrinter;
};
