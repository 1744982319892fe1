#pragma once

class QUrl;
class QWidget;

// Opens a web or mail address in the user's browser or mail program. Failures are ignored.
class ShellOpen
{
public:
    virtual ~ShellOpen() = default;
    virtual void open(const QUrl &address, QWidget *parent) = 0;
};
