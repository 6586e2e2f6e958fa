#pragma once
// The base of every dialog: it reads each key before the control that has
// the focus (the boxed letters, Enter and Esc are the dialog's own), a
// click on a boxed letter's picture does what the letter does, and F1
// opens help on the dialog's topic, set again each time the dialog becomes
// active.
#include <QDialog>
#include <QHash>

#include <cstdint>
#include <functional>

class QKeyEvent;

namespace kanolu
{

class KeyFirstDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeyFirstDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

protected:
    // The dialog's own keys; true when used. F1 opens help unless the
    // dialog uses it.
    virtual bool handleKey(QKeyEvent *event) = 0;
    // A click on the picture (or a label standing for a letter) runs action.
    void onPictureClick(QWidget *picture, std::function<void()> action);
    // Call once every control exists: the dialog then sees every key first.
    void readKeysFirst();
    // The topic of what shows, set now and whenever the dialog is active.
    void setTopic(int16_t topic);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool readKey(QKeyEvent *event);
    QHash<QObject *, std::function<void()>> pictureActions;
    int16_t m_topic = -1;
};

} // namespace kanolu
