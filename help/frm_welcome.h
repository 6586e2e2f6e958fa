#pragma once
// The welcome screen and the About box, told apart by currentScreen when
// the window is made: 1 gives the About box (the version, an OK button,
// nothing played); any other value the start-up welcome, which plays the
// welcome tune "intro.mid" from the program's folder while an output is
// set up, lights its heading part by part and closes itself after 6
// seconds (4 without an output).
#include <QDialog>
#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace kanolu
{

class frmWelcome : public QDialog
{
    Q_OBJECT
public:
    explicit frmWelcome(QWidget *parent = nullptr);
    ~frmWelcome() override;

    bool isAboutBox() const { return m_about; }
    // True when the welcome tune was started.
    bool tuneStarted() const { return m_tuneStarted; }

    // The seconds the welcome waits before it closes itself.
    static constexpr double waitWithOutput = 6.0;
    static constexpr double waitWithoutOutput = 4.0;
    // A heading part lights every this many seconds.
    static constexpr double partInterval = 0.85;

    QFrame *fraHdg = nullptr;
    std::array<QLabel *, 4> lblMainHdg{};
    QLabel *lblVersion = nullptr;
    QFrame *fraSubHdg = nullptr;
    QLabel *lblSubHdg = nullptr;
    QPushButton *cmdOK = nullptr;
    QTimer *Timer1 = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void startWelcomeTune();
    void Timer1_Timer();
    void setPartLit(int part, bool lit);

    bool m_about = false;
    bool m_tuneStarted = false;
    bool m_tuneEnded = false;
    bool m_waiting = false;
    bool m_lighting = false;
    int16_t partsLit = 0;
    double m_loadedAt = 0; // time of day when loading began
    double m_waitStart = 0;
    double m_waitLimit = 0;
};

} // namespace kanolu
