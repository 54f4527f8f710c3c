#include "CWorkmodePortDlg.h"

#include "terminal/WorkmodeCommandBuilder.h"

CWorkmodePortDlg::CWorkmodePortDlg(QWidget* parent)
    : ValueListDlg(QStringLiteral("选择串口"), WorkmodeCommandBuilder::portChoices(), QStringLiteral("COM1"), parent) {}
