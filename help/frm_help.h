#pragma once
// The help screen: a topic of the help folder with its id, up to eight
// numbered links to related topics (seven a page and "More Topics ..."
// when there are more), the topics shown so far with Go, Back and Next,
// and Index, Print and Close. It opens on helpTopic and leaves there the
// last topic asked for. The recent topics outlive the window: they are
// taken from the main window's list on opening and given back on every
// way of closing.
#include "ui/key_first_dialog.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QFont;
class QSize;
class QFrame;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTextBrowser;
class QTextDocument;

namespace kanolu
{

struct RecentHelpTopic {
    QString title;
    int16_t id = 0;
    bool operator==(const RecentHelpTopic &) const = default;
};

class frmHelp : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmHelp(QWidget *parent = nullptr);
    ~frmHelp() override;

    // The recent topics the main window keeps for the rest of the run.
    static QList<RecentHelpTopic> &recentTopics();

    // Where Print sends a topic: the system's default printer, or a PDF
    // file in the user's folder when there is no printer. Tests give a PDF
    // printer of their own; a factory giving nothing stands for a printer
    // that cannot be had.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterFactory(PrinterFactory factory);
    static std::unique_ptr<QPrinter> defaultPrinter();

    // The lines of the instructions (F1), paragraphs as shown.
    static QString instructionsMessage();
    static QStringList printedInstructionLines();

    void initHelpInfo(bool addToList);
    void oneScreenLinks(int16_t startLink);
    void getLinkedHelp(int16_t btnIdx);
    void addLastTopicToList();

    QString topicTitle() const { return m_topicTitle; }
    QString topicFile() const { return m_topicFile; }
    // The topic id a link slot (1..8) leads to, empty for none or "More Topics ...".
    QString linkTag(int slot) const { return linkTags[slot]; }

    QLabel *picHdg = nullptr;
    QLabel *lblTopicNum = nullptr;
    QTextBrowser *rtbHelp = nullptr;
    QFrame *fraControls = nullptr;
    QPushButton *cmdIndex = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *lblTopicPrinted = nullptr;
    QGroupBox *fraLinkHelpBtns = nullptr;
    // Slots 1..8 (index 0 unused).
    std::array<QPushButton *, 9> cmdLink{};
    std::array<QLabel *, 9> lblLink{};
    QGroupBox *fraTopicsShown = nullptr;
    QLabel *picRecentTopicsHdg = nullptr;
    QComboBox *cboHelpTopics = nullptr;
    QPushButton *cmdShowRecentTopic = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblBackNextHdg = nullptr;
    QLabel *lblMoreHelp = nullptr;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showError(const QString &description);
    void clearTopic();
    void clearLinkSlots();
    void fillLinkSlot(int slot, int16_t position);
    void setLinkSlots();
    void cmdLink_Click(int slot);
    void cboHelpTopics_Click();
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdShowRecentTopic_Click();
    void cmdIndex_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    void showInstructions();
    void showRecentTopic(int index, bool addToList);
    bool handleKey(QKeyEvent *event) override;

    QString m_topicTitle;
    QString m_topicFile;
    QList<int16_t> topicLinks;
    QStringList linkTitles;
    QStringList linkFiles;
    int16_t nextLinkStart = 0;
    std::array<QString, 9> linkTags;
    bool m_listCopiedBack = false;
};

// Help > Show Help Screen and F1: the help screen, modal, on helpTopic.
void showHelpScreen(QWidget *parent);
// Help > Help Index: the index, then the help screen on the topic chosen.
void showHelpIndexThenHelp(QWidget *parent);
// Lets every window's F1 open the help screen.
void installHelpScreen();

// The computer's default printer; without one, a PDF file in the user's
// folder named "<stem> <n>.pdf" with the first n not yet taken, so that
// each print keeps a file of its own.
std::unique_ptr<QPrinter> printerOrNumberedPdf(const QString &stem);

// Whether the text, broken at word boundaries as a wrapping label breaks
// it, fits within the size in that font.
bool textFits(const QString &text, const QFont &font, const QSize &size);

} // namespace kanolu
