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

// Something a test does to the new window at one stage of its load: give
// it settings before the load reads them, or look at it between the load's
// two halves, built but not yet shown.
using BeforeLoad = std::function<void(frmMain &)>;

// Replaces w with a freshly made main window, loaded as at start-up but
// not made active.
inline void makeMainWindow(std::unique_ptr<frmMain> &w, const BeforeLoad &beforeLoad = {},
                           const BeforeLoad &beforeFinish = {})
{
    w = std::make_unique<frmMain>();
    if (beforeLoad)
        beforeLoad(*w);
    w->Form_Load();
    if (beforeFinish)
        beforeFinish(*w);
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
