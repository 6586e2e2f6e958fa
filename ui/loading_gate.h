#pragma once
// A window shown before it is whole takes no input until it is. The
// start-up shows the main window first and completes it last; a key, a
// click or a close meanwhile would reach commands whose state is not set
// yet, or store counters not yet read.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kanolu
{

class LoadingGate : public QObject
{
public:
    // While the gate lives, the window, its controls and its menu bar drop
    // keys, shortcuts, clicks and wheel turns, and a close is refused.
    // Other windows, the dialogs that open over it among them, are not
    // touched.
    explicit LoadingGate(QWidget *window);
    ~LoadingGate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool belongsToWindow(QObject *object) const;
    QPointer<QWidget> m_window;
};

} // namespace kanolu
