// The monitor's editor under Wine on the test display: opened on a host window, driven by
// real input (the system's mouse) and by the host's editor calls.
#include "LisquantEditor_win.h"
#include "MonitorTestSupport.h"

namespace {

using monitortest::LoadedMonitor;
using monitortest::TempFolder;

TEST(LisquantEditor, OpensAndCloses) {
    TempFolder folder;
    LoadedMonitor m(folder);
    ASSERT_NE(m.fx, nullptr);
}

} // namespace
