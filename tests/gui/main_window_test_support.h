#pragma once
// The main window as the window tests start from: made, loaded as at
// start-up and, for tests that press keys, active, so keys go where a
// user's would.
#include "main_window/frm_main.h"

#include <QTest>
#include <functional>
#include <memory>

namespace kanolu::testing
{

// Settings a test gives the new window before its load reads them.
using BeforeLoad = std::function<void(frmMain &)>;

// Replaces w with a freshly made main window, loaded as at start-up but
// not made active.
inline void makeMainWindow(std::unique_ptr<frmMain> &w, const BeforeLoad &beforeLoad = {})
{
    w = std::make_unique<frmMain>();
    if (beforeLoad)
        beforeLoad(*w);
    w->Form_Load();
    w->FinishFormLoad();
}

// Replaces w with a freshly loaded main window; false when it never
// became the active window.
inline bool loadMainWindow(std::unique_ptr<frmMain> &w, const BeforeLoad &beforeLoad = {})
{
    makeMainWindow(w, beforeLoad);
    w->activateWindow();
    return QTest::qWaitForWindowActive(w.get());
}

} // namespace kanolu::testing
