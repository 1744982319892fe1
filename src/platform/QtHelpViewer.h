#pragma once

#include "platform/HelpViewer.h"

#include <QPointer>

class HelpWindow;

// Shows the program's compiled Qt help (.qch) in a help window of its own.
class QtHelpViewer : public HelpViewer
{
public:
    QtHelpViewer();
    ~QtHelpViewer() override;
    void showTopic(const QString &helpFile, const QString &topic) override;
    [[nodiscard]] HelpWindow *window() const;

private:
    QPointer<HelpWindow> mWindow;
};
