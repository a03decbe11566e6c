#include "TestApplication.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UMenu.h"

TestApplication::InputView::InputView(const URect& frame) : UView(frame, "input") {
  setWantsFocus(true);
  setAttachment(kAttachAll);
}

bool TestApplication::InputView::drawSubviews(const URect& update) {
  UDrawPort port(this);
  port.setBrush(UBrush(UColor(0x3060C0)));
  port.fillRect(URect(10, 10, getWidth() - 10, getHeight() - 10));
  return UView::drawSubviews(update);
}

bool TestApplication::InputView::onMouseDown(const UPoint& p) {
  events.push_back("down@" + std::to_string(p.h) + "," + std::to_string(p.v));
  return true;
}

bool TestApplication::InputView::onKeyDown(int32 event) {
  // Keys with Ctrl (Command on the Mac) are left to the menus' shortcuts.
  if ((event >> 16) & 0x4) return false;
  events.push_back(std::string("key:") + static_cast<char>(event & 0xFF));
  return true;
}

TestApplication::TestApplication() : UApplication("TestApplication") {}

UWindow* TestApplication::createMainWindow() {
  const uint32 style =
      UWindow::kResizable | UWindow::kCaptionClip | UWindow::kStoreSize | UWindow::kStoreLocation;
  main_ = new UDocWindow(URect(120, 120, 520, 420), style, "Test Application");
  main_->setStateName("Test Window");
  input_ = new InputView(URect(0, 0, 400, 300));
  main_->addView(input_);
  main_->setFocusView(input_);
  // The application's menu bar shows in the main window (the frame window stays hidden).
  main_->setMenuBar(UController::get().getMenuBar());
  return main_;
}
