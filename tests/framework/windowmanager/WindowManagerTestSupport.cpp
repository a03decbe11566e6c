#include "WindowManagerTestSupport.h"
#include "UWindowManagerPanel.h"
#include <vector>

namespace wmtest {
int32 gDesktopWidth = 1920;
int32 gDesktopHeight = 1200;

void testDesktopSize(int32& width, int32& height) {
  width = gDesktopWidth;
  height = gDesktopHeight;
}

void WindowManagerTest::SetUp() {
  UController::get().reset();
  gDesktopWidth = 1920;
  gDesktopHeight = 1200;
  UWindowLayout::setDesktopSizeSource(&testDesktopSize);
  manager = UWindowManager::instance();
  ASSERT_NE(manager, nullptr);
  // No test waits in the modal name dialog unless it asks for it.
  UWindowManager::setNameDialog(nullptr);
}

void WindowManagerTest::TearDown() {
  closeAll();
  UWindowManager::setNameDialog(&UNewLayoutDialog::ask);
  UWindowManager::releaseInstance();
  UWindowLayout::setDesktopSizeSource(nullptr);
  UController::get().reset();
}

TestWindow* WindowManagerTest::open(const char* kind, const URect& frame, bool panel) {
  auto* w = new TestWindow(kind, frame);
  w->panel = panel;
  UDesktop::get().addWindow(w);
  w->show();
  return w;
}

UWindow* WindowManagerTest::find(const char* kind) {
  return UDesktop::get().findWindowByStateName(kind);
}

std::string WindowManagerTest::planeOrder(int32 plane) {
  std::string out;
  for (UWindow* w : UDesktop::get().getPlane(plane)->getWindows()) {
    if (!out.empty()) out += ' ';
    out += w->getStateName().text();
  }
  return out;
}

void WindowManagerTest::closeAll() {
  // A window closes its owned windows with it: the front window of the plane is taken each
  // time, never a window of an earlier list.
  for (int32 plane : {UDesktop::kPanelPlane, UDesktop::kDocumentPlane}) {
    const UWindowPlane* windows = UDesktop::get().getPlane(plane);
    for (int32 left = windows->countWindows(); left > 0; --left)
      if (UWindow* front = windows->getFrontWindow()) front->close();
  }
}
} // namespace wmtest
