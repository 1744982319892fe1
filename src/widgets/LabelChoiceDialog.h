#pragma once

#include "model/document/SheetLabels.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class SheetDrawing;

// What Print CD Label offers on a sheet: the sheet in force and its labels printed before.
struct LabelChoice
{
    SheetLabels::InForce sheet;
    QList<int> used;
};

// Print CD Label on a label sheet: which of its labels to print, drawn on the sheet. Every
// label is offered, ticked unless printed before on this sheet; Print is offered once one is
// ticked.
class LabelChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LabelChoiceDialog(const LabelChoice &offer, QWidget *parent = nullptr);

    // The ticked labels, numbers from 1 in order.
    [[nodiscard]] QList<int> chosen() const;

private:
    void update();

    QList<QCheckBox *> mLabels;
    SheetDrawing *mDrawing;
    QPushButton *mPrint = nullptr;
};
