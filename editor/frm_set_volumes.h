#pragma once
// Balances the four tracks of the main window's tune. Each used track
// shows its volume, the largest velocity of its notes, on a scroll bar and
// in a box; Play previews the tune with the volumes as they stand, and OK
// scales every note's velocity of each track by new volume over old. The
// tune changes only on OK. While the dialog is open currentScreen is 3.
#include "ui/key_first_dialog.h"

#include <array>
#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace kanolu
{

class frmSetVolumes : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmSetVolumes(QWidget *parent = nullptr);
    ~frmSetVolumes() override;

    // Hands each track's events up to endOfQueue seconds of tune time,
    // not handed over yet, to the output queue with their volumes.
    void queueUpTo(double endOfQueue);
    // Rewrites the track's note-ons with their scaled velocities.
    void resetVolume(int trackNum);

    bool previewing() const { return m_previewing; }
    int16_t originalVolume(int track) const { return origMax[static_cast<size_t>(track)]; }

    std::array<QLabel *, 3> lblHdg{};
    QLabel *picUp = nullptr;
    QLabel *picDown = nullptr;
    std::array<QFrame *, 5> fraTrackCtrls{}; // 1..4
    std::array<QLabel *, 5> picTrackHdg{};
    std::array<QLabel *, 5> lblTrackHdg{};
    std::array<QFrame *, 5> fraScroll{};
    std::array<QScrollBar *, 5> vsbVolume{};
    std::array<QLineEdit *, 5> txtVolume{};
    std::array<QLabel *, 5> lblMax{};
    std::array<QLabel *, 5> lblMin{};
    std::array<QLabel *, 5> lblNotUsed{};
    QPushButton *cmdOriginalVolume = nullptr;
    QPushButton *cmdStartPlay = nullptr;
    QPushButton *cmdStopPlay = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QTimer *tmrQueue = nullptr;

    void cmdOriginalVolume_Click();
    void cmdStartPlay_Click();
    void cmdStopPlay_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void tmrQueue_Timer();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event) override;
    bool volumeBoxKey(int track, QKeyEvent *event);
    void stopPreview();
    bool allQueued() const;

    std::array<int16_t, 5> origMax{};
    std::array<int, 5> lastQueued{};
    double playStart = 0;
    int focusedTrack = -1;
    bool m_previewing = false;
    bool m_queueing = false;
};

} // namespace kanolu
