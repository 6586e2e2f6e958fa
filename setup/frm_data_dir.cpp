#include "setup/frm_data_dir.h"

#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace kanolu
{

namespace
{

// Runs the handler when the user presses a key, a mouse button or the
// wheel on the widget.
class OnUserTouch : public QObject
{
public:
    OnUserTouch(QWidget *w, std::function<void()> handler) : QObject(w), m_handler(std::move(handler))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::Wheel || t == QEvent::KeyPress)
            m_handler();
        return false;
    }

private:
    std::function<void()> m_handler;
};

constexpr int16_t helpTopicDataDir = 671;
constexpr double left = 240, innerWidth = 6720;

QString title()
{
    return QLatin1String(programTitle);
}

QString withoutSeparator(const QString &folder)
{
    QString f = QDir::cleanPath(folder);
    return f.isEmpty() ? QStringLiteral("/") : f;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool liesUnder(const QString &path, const QString &mount)
{
    return mount == QLatin1String("/") || path == mount || path.startsWith(withSeparator(mount));
}

} // namespace

frmDataDir::frmDataDir(QWidget *parent)
    : SetupDialog(parent, "frmDataDir", QStringLiteral("Default Folder for Your Tunes"))
{
    auto *lblBegin =
        new QLabel(QStringLiteral("You can now specify the 'default folder', which is where your Kanolu "
                                  "tunes will normally be stored (although you can specify a different "
                                  "folder when saving a tune, if you wish)."),
                   this);
    lblBegin->setObjectName(QStringLiteral("lblBegin"));
    lblBegin->setWordWrap(true);
    setGeometryTwips(lblBegin, left, 120, innerWidth, 780);
    auto *lblPrompt =
        new QLabel(QStringLiteral("Enter or select the default folder for your Kanolu tunes:"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    setGeometryTwips(lblPrompt, left, 960, innerWidth, 285);
    txtPath = new QLineEdit(this);
    txtPath->setObjectName(QStringLiteral("txtPath"));
    txtPath->setMaxLength(240);
    setGeometryTwips(txtPath, left, 1260, innerWidth, 330);

    auto *lblDirs = new QLabel(QStringLiteral("Folders:"), this);
    setGeometryTwips(lblDirs, left, 1740, 2000, 285);
    folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    dirDirs = new QTreeView(this);
    dirDirs->setObjectName(QStringLiteral("dirDirs"));
    dirDirs->setModel(folders);
    for (int c = 1; c < folders->columnCount(); ++c)
        dirDirs->hideColumn(c);
    dirDirs->header()->hide();
    setGeometryTwips(dirDirs, left, 2040, 4260, 3000);

    auto *lblDrives = new QLabel(QStringLiteral("Drives:"), this);
    setGeometryTwips(lblDrives, 4740, 1740, 2000, 285);
    drvDrives = new QComboBox(this);
    drvDrives->setObjectName(QStringLiteral("drvDrives"));
    setGeometryTwips(drvDrives, 4740, 2040, 2220, 330);
    // The mounted file systems: the root, the home folder and every volume.
    QStringList drives{QStringLiteral("/"), withoutSeparator(QDir::homePath())};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = withoutSeparator(volume.rootPath());
        if (volume.isValid() && volume.isReady() && !drives.contains(root) &&
            !root.startsWith(QLatin1String("/proc")) && !root.startsWith(QLatin1String("/sys")) &&
            !root.startsWith(QLatin1String("/dev")) && !root.startsWith(QLatin1String("/run")))
            drives << root;
    }
    drvDrives->addItems(drives);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    setGeometryTwips(cmdOK, 5460, 4080, 1500, 420);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    setGeometryTwips(cmdCancel, 5460, 4620, 1500, 420);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdFinish_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(twipsToPixelsX(left * 2 + innerWidth), twipsToPixelsY(5280));

    setTopic(helpTopicDataDir);
    listsInStep = false;
    const QString current = withoutSeparator(dataFolder);
    setDrive(driveOf(current));
    // The folders are read in the background: the tree comes to the
    // current folder as each folder on the way to it has been read.
    folderToShow = current;
    // The folders come in a few at a time and are sorted later, each
    // moving the rows below them.
    connect(folders, &QFileSystemModel::directoryLoaded, this, [this] { showFolderInTree(); });
    connect(folders, &QAbstractItemModel::rowsInserted, this, [this] { showFolderInTreeSoon(); });
    connect(folders, &QAbstractItemModel::layoutChanged, this, [this] { showFolderInTreeSoon(); });
    // Until the user takes the tree in hand: from then on it stays where
    // the user puts it.
    for (QWidget *tree : {static_cast<QWidget *>(dirDirs), dirDirs->viewport()})
        new OnUserTouch(tree, [this] { folderToShow.clear(); });
    dirDirs_Change(current);
    lastDrive = drvDrives->currentText();
    connect(drvDrives, &QComboBox::currentIndexChanged, this, [this] { drvDrives_Change(); });
    connect(dirDirs->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &index) {
                if (index.isValid())
                    dirDirs_Change(folders->filePath(index));
            });
    listsInStep = true;
    txtPath->setText(current);
    txtPath->selectAll();
    txtPath->setFocus();
    finishBuilding();
}

QString frmDataDir::driveOf(const QString &path) const
{
    QString best = QStringLiteral("/");
    for (int i = 0; i < drvDrives->count(); ++i) {
        const QString mount = drvDrives->itemText(i);
        if (liesUnder(path, mount) && mount.size() > best.size())
            best = mount;
    }
    return best;
}

void frmDataDir::setDrive(const QString &drive)
{
    const QSignalBlocker block(drvDrives);
    drvDrives->setCurrentIndex(std::max(0, drvDrives->findText(drive)));
    dirDirs->setRootIndex(folders->setRootPath(drvDrives->currentText()));
}

void frmDataDir::drvDrives_Change()
{
    QPointer<frmDataDir> self(this);
    const QString drive = drvDrives->currentText();
    // A file system that is gone says so; the list goes back to the last
    // good one.
    while (!QFileInfo(drive).isDir() || !QStorageInfo(drive).isReady()) {
        const int16_t answer =
            myMsgBox(QStringLiteral("The file system ") + drive + QStringLiteral(" is not mounted."),
                     msgOKCancel, title());
        if (!self)
            return;
        if (answer != msgOK) {
            setDrive(lastDrive);
            return;
        }
    }
    // The drive's current folder is its mount point.
    folderToShow.clear();
    const bool wasInStep = listsInStep;
    listsInStep = false;
    dirDirs->setRootIndex(folders->setRootPath(drive));
    dirDirs->setCurrentIndex(QModelIndex());
    listsInStep = wasInStep;
    txtPath->setText(drive);
    lastDrive = drive;
}

void frmDataDir::showEvent(QShowEvent *event)
{
    SetupDialog::showEvent(event);
    // Scrolled to before the tree had its size, the folder may stand
    // outside it: once more at the size shown.
    showFolderInTreeSoon();
}

void frmDataDir::showFolderInTreeSoon()
{
    if (!folderToShow.isEmpty())
        QTimer::singleShot(0, this, [this] { showFolderInTree(); });
}

void frmDataDir::showFolderInTree()
{
    if (folderToShow.isEmpty())
        return;
    const QModelIndex index = folders->index(folderToShow);
    if (!index.isValid())
        return;
    // Not a choice of the user's: the text box and drive stay as they are.
    const bool wasInStep = listsInStep;
    listsInStep = false;
    dirDirs->setCurrentIndex(index);
    dirDirs->scrollTo(index, QAbstractItemView::PositionAtCenter);
    listsInStep = wasInStep;
}

void frmDataDir::dirDirs_Change(const QString &path)
{
    if (!listsInStep) {
        // While loading: the tree shows the folder, nothing more.
        showFolderInTree();
        return;
    }
    folderToShow.clear();
    listsInStep = false;
    txtPath->setText(withoutSeparator(path));
    // The drive list follows without sending the text back to the drive's
    // own folder.
    setDrive(driveOf(withoutSeparator(path)));
    const QModelIndex index = folders->index(path);
    if (index.isValid())
        dirDirs->setCurrentIndex(index);
    listsInStep = true;
}

void frmDataDir::cmdFinish_Click()
{
    QPointer<frmDataDir> self(this);
    // Only a full path names one folder whatever the current folder is.
    const QString typed = txtPath->text().trimmed();
    if (typed.isEmpty() || !QDir::isAbsolutePath(typed)) {
        myMsgBox(QStringLiteral("Please type the full path of a folder, starting with '/'."), msgOKOnly,
                 title());
        if (self)
            txtPath->setFocus();
        return;
    }
    const QString folder = withoutSeparator(typed);
    const QString path = withSeparator(folder);
    // Names are compared exactly: Linux names are case-sensitive.
    if (path == dataFolder) {
        accept();
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        const int16_t answer =
            myMsgBox(QStringLiteral("The folder ") + folder +
                         QStringLiteral(" does not exist. Would you like the folder to be created?"),
                     msgYesNo, title());
        if (!self)
            return;
        if (answer != msgYes) {
            txtPath->setFocus();
            return;
        }
    }
    // Every folder is made before the choice is stored, so a
    // stored data folder always has them.
    const QString newUserFolder = joinPath(folder, userName);
    const QString generalFolder = joinPath(folder, QLatin1String(keys::generalUser));
    QString failed;
    for (const QString &f : {folder, newUserFolder, generalFolder}) {
        if (QFileInfo(f).isDir())
            continue;
        // One level: the parent must be there.
        if (!QDir().mkdir(f)) {
            failed = f;
            break;
        }
    }
    if (!failed.isEmpty()) {
        const QString why = QFileInfo(QFileInfo(failed).absolutePath()).isDir()
                                ? QStringLiteral("permission denied or invalid name")
                                : QStringLiteral("the folder it would be in does not exist");
        myMsgBox(QStringLiteral("Unable to create folder ") + failed + QStringLiteral(": ") + why, msgOKOnly,
                 title());
        if (self)
            txtPath->setFocus();
        return;
    }
    if (!saveSetting(QLatin1String(keys::generalSection), QLatin1String(keys::dataFolder), path)) {
        myMsgBox(QStringLiteral("Unable to save the default folder in the settings."), msgOKOnly, title(),
                 settingsFilePath());
        return;
    }
    dataFolder = path;
    userFolder = newUserFolder;
    openFolder = userFolder;
    saveFolder = userFolder;
    accept();
}

bool frmDataDir::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_Escape:
        cmdCancel->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        cmdOK->click();
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
