/*
 * Implements ShellOpen through Qt's desktop services, without state of its own.
 */
#pragma once

#include "platform/ShellOpen.h"

class QtShellOpen : public ShellOpen
{
public:
    void open(const QUrl &address, QWidget *parent) override;
};
