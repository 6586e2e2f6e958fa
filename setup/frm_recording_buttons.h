#pragma once
// Whether the main window shows its Recording/Playback section and, for
// experienced users, whether the playback speed may be changed and the
// time shown while a tune records or plays. The last page counts seconds
// the way that time display does. Only Finish stores and applies.
#include "setup/setup_dialog.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimer;

namespace kanolu
{

class frmRecordingButtons : public SetupDialog
{
    Q_OBJECT
public:
    explicit frmRecordingButtons(QWidget *parent = nullptr);

    // The seconds page's count: "00 sec" to "59 sec".
    QString showSec() const;
    void tmrProgress_Timer();

    QLabel *lblHdg = nullptr;
    QGroupBox *fraHideShow = nullptr;
    QRadioButton *optHideRecordingButtons = nullptr;
    QRadioButton *optShowRecordingButtons = nullptr;
    QGroupBox *fraExtras = nullptr;
    QLabel *lblExpUser = nullptr;
    QCheckBox *chkExtras = nullptr;
    QGroupBox *fraPlaybackSpeed = nullptr;
    QCheckBox *chkEnablePlaySpeedChange = nullptr;
    QGroupBox *fraPlayProgress = nullptr;
    QLabel *lblTime = nullptr;
    QCheckBox *chkShowTime = nullptr;
    QTimer *tmrProgress = nullptr;

protected:
    void setPageControls() override;
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;

private:
    double demoStart = 0;
};

} // namespace kanolu
