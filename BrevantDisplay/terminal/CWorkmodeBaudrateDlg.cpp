#include "CWorkmodeBaudrateDlg.h"

#include "terminal/WorkmodeCommandBuilder.h"

CWorkmodeBaudrateDlg::CWorkmodeBaudrateDlg(QWidget* parent)
    : ValueListDlg(QStringLiteral("设置波特率"), WorkmodeCommandBuilder::baudChoices(), QStringLiteral("115200"), parent) {}
