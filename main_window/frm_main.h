#pragma once
// The main window: instruments, recording and playback, the keyboard,
// timekeeping and scrolling, in five sections.
#include <QMainWindow>

namespace kanolu {

class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
};

} // namespace kanolu
