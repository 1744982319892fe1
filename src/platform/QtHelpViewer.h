#pragma once

#include "platform/HelpViewer.h"

#include <QPointer>
#include <QWidget>

// Shows the program's compiled Qt help (.qch) in a help window of its own.
class QtHelpViewer : public HelpViewer
{
public:
    QtHelpViewer();
    ~QtHelpViewer() override;
    void showTopic(const QString &helpFile, const QString &topic) override;
    // The help window once a topic was shown (a HelpWindow of the help module).
    [[nodiscard]] QWidget *window() const;

private:
    QPointer<QWidget> mWindow;
};
