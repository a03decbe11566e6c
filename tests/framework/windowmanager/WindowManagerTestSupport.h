// Windows and factories of the window manager's tests: windows (plain, panels, unmanaged)
// that sit on the desktop's planes without native windows, a factory per kind that makes
// them at the position and size a state holds, and a fixture that gives every test a fresh
// controller, manager and desktop size and closes what the test left open.
#pragma once
#include "UController.h"
#include "UDesktop.h"
#include "UWindow.h"
#include "UWindowFactory.h"
#include "UWindowLayout.h"
#include "UWindowManager.h"
#include <new>
#include <gtest/gtest.h>
#include <string>

namespace wmtest {
// The desktop size the layouts see.
extern int32 gDesktopWidth;
extern int32 gDesktopHeight;
void testDesktopSize(int32& width, int32& height);

class TestWindow : public UWindow {
public:
  TestWindow(const char* kind, const URect& frame, uint32 style = UWindow::kResizable)
      : UWindow(frame, kind, style) {
    setStateName(kind);
  }
  bool isTypeOf(const char* name) const override {
    return (panel && CmSameClassName(name, "UPanel")) || UWindow::isTypeOf(name);
  }
  bool panel = false;
};

// Makes TestWindows of its kind on the desktop.
class TestFactory : public UWindowFactory {
public:
  TestFactory(const char* id, bool panel = false) : id_(id), panel_(panel) {}
  // A copy, as a copied manager takes (not registered).
  CmObject* clone() const override { return new (std::nothrow) TestFactory(*this); }
  const char* getFactoryId() const override { return nullId ? nullptr : id_.c_str(); }
  bool ownsWindow(UWindow* window) override {
    return window && std::string(window->getStateName().text()) == id_;
  }
  bool isManaged(UWindow*, int32) override { return managed; }
  UWindow* newWindow(int32) override {
    ++made;
    auto* w = new TestWindow(id_.c_str(), URect(0, 0, 100, 100));
    w->panel = panel_;
    UDesktop::get().addWindow(w);
    return w;
  }
  bool saveWindowState(UWindow* window, FAttributes& attributes, int32 context) override {
    if (failSave) return false;
    return UWindowFactory::saveWindowState(window, attributes, context);
  }
  bool managed = true;
  bool failSave = false;
  bool nullId = false;
  int32 made = 0;

private:
  std::string id_;
  bool panel_;
};

class WindowManagerTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // A window of the factory's kind at the frame, on its plane's front.
  TestWindow* open(const char* kind, const URect& frame, bool panel = false);
  // The first window of the kind on the desktop, or null.
  static UWindow* find(const char* kind);
  // The kinds of a plane's windows, front to back, joined by ' '.
  static std::string planeOrder(int32 plane);
  static void closeAll();
  UWindowManager* manager = nullptr;
};
} // namespace wmtest
