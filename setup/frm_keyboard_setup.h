#pragma once
// Whether the main window shows its on-screen keyboard and what its keys
// carry (PC-key letters, note names, the octave line), how large they are
// and how many octaves there are. A preview of five keys follows every
// choice; it sounds nothing, but its keys go down under the PC keys and
// the mouse. The key size and octaves are tried out at once (the preview
// reads them) and put back on any way out but Finish; Finish stores
// everything, and the main window then rebuilds its keyboard.
#include "setup/setup_dialog.h"

#include <QColor>
#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kanolu
{

class frmKeyboardSetup : public SetupDialog
{
    Q_OBJECT
public:
    // A preview key: looks pressed while its value is 1; its caption (the
    // PC key's letter after four line breaks) stands at its lower end.
    class PreviewKey : public QWidget
    {
    public:
        PreviewKey(frmKeyboardSetup *owner, QWidget *parent);
        int value() const { return m_value; }
        void setValue(int v);
        QString caption() const { return m_caption; }
        void setCaption(const QString &c);
        void setColours(const QColor &back, const QColor &fore);

    protected:
        void paintEvent(QPaintEvent *event) override;
        void mousePressEvent(QMouseEvent *event) override;
        void mouseReleaseEvent(QMouseEvent *event) override;

    private:
        frmKeyboardSetup *m_owner;
        int m_value = 0;
        QString m_caption;
        QColor m_back = Qt::white;
        QColor m_fore = Qt::black;
    };

    explicit frmKeyboardSetup(QWidget *parent = nullptr);

    bool finished() const { return m_finished; }
    // The most octaves offered for the size and labels chosen now.
    int16_t MaxOctaves() const;

    QLabel *lblHdg = nullptr;
    QGroupBox *fraHideShow = nullptr;
    QRadioButton *optHideKeyboard = nullptr;
    QRadioButton *optShowKeyboard = nullptr;
    QGroupBox *fraKeyboardShortcuts = nullptr;
    QCheckBox *chkShowKeyboardShortcuts = nullptr;
    QFrame *fraExpUser = nullptr;
    QLabel *lblExpUser = nullptr;
    QCheckBox *chkExtras = nullptr;
    QFrame *fraMoreKeyboardOpts = nullptr;
    QCheckBox *chkShowWhiteNoteValues = nullptr;
    QCheckBox *chkShowBlackNoteValues = nullptr;
    QCheckBox *chkOctaveChange = nullptr;
    QGroupBox *fraKeyDetails = nullptr;
    std::array<QRadioButton *, 3> optKeySize{};
    QFrame *fraNoOfKeys = nullptr;
    std::array<QRadioButton *, 7> optOctave{}; // 1..6
    QGroupBox *fraPreview = nullptr;
    QFrame *fraKeys = nullptr;
    std::array<PreviewKey *, 5> key{}; // keys 19..23
    QWidget *focusKey = nullptr;       // takes the focus so the preview hears keys
    QFrame *fraNoteValues = nullptr;
    std::array<QLabel *, 5> lblNoteValue{};
    QFrame *fraOctaveChange = nullptr;

public slots:
    void done(int result) override;

protected:
    void setPageControls() override;
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setExpUserDets();
    void showAssocControls();
    void showPreview();
    void optKeySize_Click(int size);
    void optOctave_Click(int octaves);
    bool previewKey(QKeyEvent *event, bool down);
    QRadioButton *octaveOption(int digit) const;

    bool m_finished = false;
    // What was in force when the dialog opened, for any way out but Finish.
    int16_t keySizeBefore = 1;
    int16_t octavesBefore = 3;
};

} // namespace kanolu
