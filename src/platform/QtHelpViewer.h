#pragma once

#include "HelpViewer.h"

class QtHelpViewer : public HelpViewer
{
public:
    void showTopic(const QString &helpFile, const QString &topic) override;
};
