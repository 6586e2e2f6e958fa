#pragma once
// The main window as the window tests start from: made, loaded as at
// start-up and active, so keys go where a user's would.
#include "main_window/frm_main.h"

#include <QTest>
#include <memory>

namespace kanolu::testing
{

// Replaces w with a freshly loaded main window; false when it never
// became the active window.
inline bool loadMainWindow(std::unique_ptr<frmMain> &w)
{
    w = std::make_unique<frmMain>();
    w->Form_Load();
    w->FinishFormLoad();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w.get());
}

} // namespace kanolu::testing
