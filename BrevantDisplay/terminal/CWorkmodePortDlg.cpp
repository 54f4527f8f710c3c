/*
 * Port picker: a ValueListDlg over the builder's port choices with "COM1" preselected.
 */
#include "CWorkmodePortDlg.h"

#include "terminal/WorkmodeCommandBuilder.h"

CWorkmodePortDlg::CWorkmodePortDlg(QWidget* parent)
    : ValueListDlg(tr("Select Serial Port"), WorkmodeCommandBuilder::portChoices(), QStringLiteral("COM1"), parent) {}
