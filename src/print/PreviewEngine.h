#pragma once

#include <QObject>

// The print preview engine: records the page a print job draws and shows it in a preview
// window, from which the user prints.
class PreviewEngine : public QObject
{
    Q_OBJECT

public:
    explicit PreviewEngine(QObject *parent = nullptr);
    void closeEngine();

Q_SIGNALS:
    void OnNewPage(int page);
};
