#pragma once
// The main window as the window tests start from: made, loaded as at
// start-up and, for tests that press keys, active, so keys go where a
// user's would.
#include "main_window/frm_main.h"

#include <QTest>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace kanolu::testing
{

// Something a test does to the new window at one stage of its load: give
// it settings before the load reads them, or look at it between the load's
// two halves, shown but not yet complete.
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

// The beat light lit in all three rows of the timekeeping section: 0 for
// none, -1 where the rows differ or a row has more than one lit.
inline int beatLightShown(const frmMain &w)
{
    const auto lit = [](const std::array<QWidget *, 5> &row) {
        int shown = 0;
        for (int i = 1; i <= 4; ++i) {
            if (row[static_cast<size_t>(i)]->isHidden())
                continue;
            if (shown != 0)
                return -1;
            shown = i;
        }
        return shown;
    };
    const int first = lit(w.shpMetroLight1);
    return lit(w.shpMetroLight2) == first && lit(w.shpMetroLight3) == first ? first : -1;
}

} // namespace kanolu::testing
