#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QMimeData;
class QWidget;

// Lets a picture pane take a picture file dropped on it: the drop runs the pane's open command
// with that file instead of asking for one in the dialog. A drag is welcome when it carries
// exactly one local file; whether the file is a picture is the open command's to decide, and a
// file it refuses leaves the pane as it was.
class PaneDropTarget : public QObject
{
    Q_OBJECT

public:
    // open(pane, path) opens the file for the pane with that index and says whether it took it.
    using Open = std::function<bool(int pane, const QString &path)>;

    PaneDropTarget(QWidget *pane, int index, Open open);

    // The one local file a drag carries, or empty when it carries anything else.
    [[nodiscard]] static QString droppedFile(const QMimeData *mime);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int mIndex;
    Open mOpen;
};
