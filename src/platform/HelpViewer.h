#pragma once

class QString;

// Shows a topic of the program's help in a window of its own that has no owner.
class HelpViewer
{
public:
    virtual ~HelpViewer() = default;
    virtual void showTopic(const QString &helpFile, const QString &topic) = 0;
};
