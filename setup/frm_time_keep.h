#pragma once
// Whether the main window shows its Timekeeping section, with a word on
// the metronome and the backing beat it holds. Only Finish stores and
// applies the choice.
#include "setup/setup_dialog.h"

class QRadioButton;

namespace kanolu
{

class frmTimeKeep : public SetupDialog
{
    Q_OBJECT
public:
    explicit frmTimeKeep(QWidget *parent = nullptr);

    QRadioButton *optHideTimeKeepButtons = nullptr;
    QRadioButton *optShowTimeKeepButtons = nullptr;

protected:
    void setPageControls() override {}
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;
};

} // namespace kanolu
