/*
 * Baud rate picker: a ValueListDlg over the builder's baud choices with "115200" preselected.
 */
#include "CWorkmodeBaudrateDlg.h"

#include "terminal/WorkmodeCommandBuilder.h"

CWorkmodeBaudrateDlg::CWorkmodeBaudrateDlg(QWidget* parent)
    : ValueListDlg(tr("Set Baud Rate"), WorkmodeCommandBuilder::baudChoices(), QStringLiteral("115200"), parent) {}
