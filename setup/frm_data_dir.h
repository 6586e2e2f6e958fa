#pragma once
// The data folder, under which every user has a tune folder of their own:
// picked from the mounted file systems and a folder tree of the one chosen,
// or typed. OK makes the folder (after asking) with the running user's and
// General User's folders in it, and only then stores it; tunes already
// saved stay where they are. Cancel changes nothing.
#include "setup/setup_dialog.h"

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace kanolu
{

class frmDataDir : public SetupDialog
{
    Q_OBJECT
public:
    explicit frmDataDir(QWidget *parent = nullptr);

    // The mount point (or the home folder) a path lies under: the longest
    // of the listed ones.
    QString driveOf(const QString &path) const;

    QLineEdit *txtPath = nullptr;
    QTreeView *dirDirs = nullptr;
    QComboBox *drvDrives = nullptr;
    QPushButton *cmdOK = nullptr;
    QFileSystemModel *folders = nullptr;

protected:
    void setPageControls() override {}
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void drvDrives_Change();
    void dirDirs_Change(const QString &path);
    void setDrive(const QString &drive);

    bool listsInStep = false;
    QString lastDrive;
    // The folder the tree is to show once the folders above it are read;
    // empty once it shows or the user has moved the lists.
    QString folderToShow;
    void showFolderInTree();
    void showFolderInTreeSoon();
};

} // namespace kanolu
