#pragma once
// Tips for a new user, on four pages: working the program with single keys,
// the main screen's sections and F-keys, the Display menu, and where hints
// and help come from. Pages 2 to 4 can be printed. It changes no setting.
#include "ui/key_first_dialog.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QPrinter;
class QPushButton;

namespace kanolu
{

class frmFirstUse : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmFirstUse(QWidget *parent = nullptr);
    ~frmFirstUse() override;

    // Where Print sends a page: a printer ready to print on, or nothing
    // when none can be had. The default is the system's default printer,
    // or a PDF file in the user's folder when no printer is installed.
    // Tests give a PDF printer of their own.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    static void setPrinterFactory(PrinterFactory factory);
    static std::unique_ptr<QPrinter> defaultPrinter();

    int16_t currentPage() const { return m_currentPage; }
    // The welcome line, as shown and printed.
    QString welcomeLine() const;
    // The stored lines of page 2, 3 or 4 as they are printed.
    QStringList pageLines(int16_t page) const;

    QLabel *lblWelcome = nullptr;
    // Page frames 1..4 (index 0 unused), each with its one text label.
    std::array<QFrame *, 5> fraPage{};
    QLabel *lblKeyboardShortcuts = nullptr;
    QLabel *lblSections = nullptr;
    QLabel *lblSetupMenu = nullptr;
    QLabel *lblFinals = nullptr;
    QFrame *fraButtons = nullptr;
    QFrame *fraPrint = nullptr;
    QPushButton *cmdPrint = nullptr;
    QLabel *lblPrint = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdFinish = nullptr;

private:
    void setPageControls();
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdFinish_Click();
    void cmdPrint_Click();
    bool handleKey(QKeyEvent *event) override;

    int16_t m_currentPage = 1;
    std::array<QString, 11> sectionLines;   // 1..10
    std::array<QString, 10> setupMenuLines; // 1..9
    std::array<QString, 12> finalLines;     // 1..11
};

} // namespace kanolu
