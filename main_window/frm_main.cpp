#include "main_window/frm_main.h"

#include "platform/display.h"

namespace kanolu {

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kanolu Music"));
    setFont(programFont());
}

} // namespace kanolu
