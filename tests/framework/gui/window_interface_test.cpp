// The top-level window without a native window: its IWindow and close notifications, the
// rule that refuses events (and so closes) while the controller runs a modal window of its
// own or blocks all windows, the background and scheme it draws with, the window lists of
// owned windows, the state name and the messages it answers.
#include "DrawTestSupport.h"
#include "FAttributes.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "IController.h"
#include "UController.h"
#include "UDesktop.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UValue.h"
#include "UWindow.h"
#include "UWindowsMenu.h"
#include "ViewTestSupport.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A controller with one value ("level") and a fixed answer to every message.
class ValueController : public IController {
public:
  ValueController() : level(new UIntValue(0, 10)) {}
  ~ValueController() override { level->dropReference(); }
  UValue* getValue(const char* name) override {
    return std::strcmp(name, "level") == 0 ? level : nullptr;
  }
  CmObject* getObject() override { return object; }
  int32 notify(FMessage& message) override {
    heard.push_back(message.getId());
    return answer;
  }
  UIntValue* level;
  CmObject* object = nullptr;
  int32 answer = 0;
  std::vector<uint32> heard;
};

// A view that passes for a base view of the given class and records its messages.
class BaseViewLike : public UView {
public:
  explicit BaseViewLike(const char* className)
      : UView(URect(0, 0, 10, 10), "base"), className_(className) {}
  const char* getClassName() const override { return className_; }
  bool isTypeOf(const char* name) const override {
    return std::strcmp(name, "UBaseView") == 0 || std::strcmp(name, className_) == 0 ||
           UView::isTypeOf(name);
  }
  int32 handleMessage(FMessage& message) override {
    heard.push_back(message.getId());
    return 7;
  }
  std::vector<uint32> heard;

private:
  const char* className_;
};

class Notification : public ICloseWindowNotification {
public:
  explicit Notification(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
  void onWindowClosing(IWindow* window) override {
    log_->push_back(name_);
    closing = window;
    // The window is still on the desktop while it is told.
    UWindow* w = static_cast<UWindow*>(CmObjectFromUnknown(window, "UWindow"));
    onDesktop = w && UDesktop::get().containsWindow(w);
  }
  IWindow* closing = nullptr;
  bool onDesktop = false;

private:
  std::vector<std::string>* log_;
  const char* name_;
};

uint32 named(const char* name) { return FMessage::hashName(name); }

TEST_F(ViewTest, TheWindowsInterfaceForwardsEachOperationToTheWindow) {
  UWindow* window = new UWindow(URect(10, 10, 110, 110), "first");
  UWindow* owner = new UWindow(URect(0, 0, 200, 200), "owner");
  ValueController controller;
  window->setController(&controller);
  TUID id;
  IID_IWindow.toTUID(id);
  void* found = nullptr;
  ASSERT_EQ(window->queryInterface(id, &found), kResultOk);
  auto* iw = static_cast<IWindow*>(found);
  EXPECT_EQ(iw, window->getWindowInterface());
  EXPECT_EQ(window->getRefCount(), 2) << "the interface is handed out with a reference";
  EXPECT_TRUE(IID_IWindow == FUID(0x3E11547F, 0x8AA4404F, 0xBBCAF854, 0xD6E2D081));

  EXPECT_STREQ(iw->getTitle(), "first");
  EXPECT_EQ(iw->setTitle("second"), kResultOk);
  EXPECT_TRUE(window->hasTitleText("second"));
  EXPECT_EQ(iw->show(true), kResultOk);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(iw->show(false), kResultOk);
  EXPECT_FALSE(window->isVisible());
  // An owner that is no window adds nothing; a window adds this one as its child.
  CmObject notAWindow;
  EXPECT_EQ(iw->setOwner(&notAWindow), kResultOk);
  EXPECT_EQ(window->getOwner(), nullptr);
  EXPECT_EQ(iw->setOwner(owner), kResultOk);
  EXPECT_EQ(window->getOwner(), owner);
  EXPECT_EQ(iw->attachToDesktop(), kResultOk);
  EXPECT_EQ(window->getOwner(), &UDesktop::get());
  // The controller's value as its value interface; null for an unknown name and without a
  // controller.
  EXPECT_EQ(iw->getParameter("level"), controller.level->getInterface());
  EXPECT_EQ(iw->getParameter("nothing"), nullptr);
  window->setController(nullptr);
  EXPECT_EQ(iw->getParameter("level"), nullptr);
  EXPECT_EQ(iw->setState(9), kInvalidArgument);
  EXPECT_EQ(iw->release(), 1);

  window->addReference();
  EXPECT_EQ(window->getWindowInterface()->requestClose(), kResultOk);
  EXPECT_FALSE(UDesktop::get().containsWindow(window));
  window->dropReference();
  owner->close();
}

// The desktop's interface is not counted either.
TEST_F(ViewTest, TheDesktopsWindowInterfaceIsNotCounted) {
  IWindow* desktop = UDesktop::get().getWindowInterface();
  EXPECT_EQ(desktop->addRef(), 1);
  EXPECT_EQ(desktop->release(), 1);
}

// Every close notification is told once, with the window's interface, before the window
// leaves the desktop; the list is empty afterwards.
TEST_F(ViewTest, CloseNotificationsAreToldOnceWhenTheWindowCloses) {
  std::vector<std::string> log;
  Notification first(&log, "first"), second(&log, "second"), removed(&log, "removed");
  UWindow* window = new UWindow(URect(0, 0, 100, 100), "w");
  window->show();
  UDesktop::get().addWindow(window);
  IWindow* iw = window->getWindowInterface();
  EXPECT_EQ(iw->addCloseNotification(&first), kResultOk);
  EXPECT_EQ(iw->addCloseNotification(&first), kResultOk); // once only
  EXPECT_EQ(iw->addCloseNotification(&second), kResultOk);
  EXPECT_EQ(iw->addCloseNotification(&removed), kResultOk);
  EXPECT_EQ(iw->addCloseNotification(nullptr), kInvalidArgument);
  EXPECT_EQ(iw->removeCloseNotification(&removed), kResultOk);
  window->addReference();
  EXPECT_TRUE(window->requestClose());
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(first.closing, iw);
  EXPECT_TRUE(first.onDesktop);
  window->dropReference();
}

// A subclass that refuses events of its own.
class RefusingWindow : public UWindow {
public:
  RefusingWindow() : UWindow(URect(0, 0, 50, 50), "refusing") {}
  bool maySendEvents() const override { return false; }
};

// Closing (the request, the posted request, closing all windows of the desktop) is refused
// while the controller runs a modal window of its own or blocks all windows without the
// override; before, a running progress window did not keep documents from closing.
TEST_F(ViewTest, AWindowRefusesToCloseWhileAModalWindowRunsOrAllWindowsAreBlocked) {
  struct Case {
    const char* name;
    bool modal, blocked, override_;
    bool may;
  };
  const Case cases[] = {
      {"nothing runs", false, false, false, true},
      {"a modal progress window runs", true, false, false, false},
      {"all windows are blocked", false, true, false, false},
      {"blocked, with the override", false, true, true, true},
      {"a modal window, with the override", true, false, true, false},
  };
  UController& c = UController::get();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UWindow* document = new UWindow(URect(0, 0, 100, 100), "document");
    UWindow* progress = new UWindow(URect(0, 0, 50, 50), "progress");
    document->addReference();
    document->show();
    progress->show();
    UDesktop::get().addWindow(document);
    UDesktop::get().addWindow(progress);
    if (k.modal) c.beginModalWindow(progress);
    c.setAllWindowsBlocked(k.blocked);
    c.setBlockOverride(k.override_);
    EXPECT_EQ(document->maySendEvents(), k.may);
    EXPECT_EQ(document->canCloseAll(), k.may);
    EXPECT_EQ(UDesktop::get().closeAllWindows(), k.may);
    if (!k.may) {
      EXPECT_TRUE(UDesktop::get().containsWindow(document));
      EXPECT_FALSE(document->requestClose());
      document->postCloseMessage();
      gMessenger->flush();
      EXPECT_TRUE(UDesktop::get().containsWindow(document));
      EXPECT_FALSE(document->getWindowInterface()->requestClose() == kResultOk);
    }
    EXPECT_FALSE(UDesktop::get().containsWindow(document) == k.may);
    c.setAllWindowsBlocked(false);
    c.setBlockOverride(false);
    if (k.modal) c.endModalWindow(progress);
    // Allowed again: the posted request closes the window.
    if (UDesktop::get().containsWindow(document)) {
      document->postCloseMessage();
      gMessenger->flush();
      EXPECT_FALSE(UDesktop::get().containsWindow(document));
    }
    if (UDesktop::get().containsWindow(progress)) progress->close();
    document->dropReference();
  }
  // canCloseAll asks every owned window, and theirs.
  UWindow* owner = new UWindow(URect(0, 0, 100, 100), "owner");
  UWindow* middle = new UWindow(URect(0, 0, 80, 80), "middle");
  auto* refusing = new RefusingWindow;
  owner->addChildWindow(middle);
  EXPECT_TRUE(owner->canCloseAll());
  middle->addChildWindow(refusing);
  EXPECT_FALSE(owner->canCloseAll());
  EXPECT_TRUE(owner->maySendEvents());
  owner->close();
}

// The window draws its background with brush 17 of the application's scheme as the scheme
// is at that moment, not a copy made when the window was made, and keeps to the
// application's scheme while a dialog's scheme is current; its own brush wins.
TEST_F(ViewTest, TheBackgroundFollowsTheApplicationsSchemeUnlessTheWindowHasItsOwn) {
  UScheme* application = UScheme::getDefault();
  const UColor before = application->getColor(UScheme::kWindowBack);
  UWindow* window = new UWindow(URect(0, 0, 60, 40), "w");
  auto repaintedPixel = [&] {
    TestCanvas canvas(60, 40, "window background");
    window->setDrawDevice(&canvas.device());
    window->show();
    window->invalidate();
    window->paint(false);
    window->setDrawDevice(nullptr);
    canvas.finish();
    return canvas.pixel(30, 20);
  };
  // A system colour change reaches the scheme.
  application->setColor(UScheme::kWindowBack, UColor(0x2468AC));
  EXPECT_EQ(window->getBackgroundBrush().getColor().getRGB(), 0x2468ACu);
  EXPECT_EQ(repaintedPixel(), 0x2468ACu);
  // A dialog makes its scheme current: the window keeps the application's.
  UScheme* dialog = new UScheme;
  dialog->setColor(UScheme::kWindowBack, UColor(0xFF0000));
  UScheme* saved = UScheme::switchCurrent(dialog);
  EXPECT_EQ(window->getScheme(), application);
  EXPECT_EQ(repaintedPixel(), 0x2468ACu);
  UScheme::restoreCurrent(saved);
  dialog->dropReference();
  window->setBackgroundBrush(UBrush(UColor(0x00FF00)));
  EXPECT_EQ(repaintedPixel(), 0x00FF00u);
  window->close();
  application->setColor(UScheme::kWindowBack, before);
}

// A window has a window only with a native window or a device to show on: before, a window
// without either attached the views added to it.
TEST_F(ViewTest, AWindowWithoutANativeWindowOrDeviceAttachesNoViews) {
  TestCanvas canvas(20, 20, "no window");
  UWindow* window = new UWindow(URect(0, 0, 20, 20), "bare");
  EXPECT_FALSE(window->hasWindow());
  window->setDrawDevice(&canvas.device());
  EXPECT_TRUE(window->hasWindow());
  window->setDrawDevice(nullptr);
  window->dropReference();
}

// The windows a window owns are listed in its bar's "Window" menu, and in the bars of the
// owners up the chain that list the windows of their windows' windows; in the
// multiple-document mode in the controller's bar. The desktop hears of each change (1).
class ListingWindow : public UWindow {
public:
  ListingWindow(const char* title, bool listsGrandchildren) : UWindow(URect(0, 0, 50, 50), title) {
    if (listsGrandchildren) setState(kListsGrandchildren, true);
  }
};
class ChangeCounter : public CmObject {
public:
  void update(CmObject*, int32 message) override {
    if (message == 1) ++told;
  }
  int32 told = 0;
};

UMenuBar* barWithWindowMenu() {
  UMenuBar* bar = new UMenuBar;
  bar->createWindowMenu();
  return bar;
}

std::vector<UWindow*> listed(UMenuBar* bar) { return bar->getWindowMenu()->listedWindows(); }

TEST_F(ViewTest, OwnedWindowsAreListedUpTheChainAndTheDesktopHearsOfIt) {
  ChangeCounter desktopChanges;
  UDesktop::get().addDependent(&desktopChanges);
  auto* top = new ListingWindow("top", true);
  auto* middle = new ListingWindow("middle", false);
  auto* plainTop = new ListingWindow("plain top", false);
  auto* lower = new ListingWindow("lower", false);
  UMenuBar* topBar = barWithWindowMenu();
  UMenuBar* middleBar = barWithWindowMenu();
  UMenuBar* plainBar = barWithWindowMenu();
  top->setMenuBar(topBar);
  middle->setMenuBar(middleBar);
  plainTop->setMenuBar(plainBar);
  top->addChildWindow(middle);
  EXPECT_EQ(desktopChanges.told, 1);
  middle->addChildWindow(lower);
  EXPECT_EQ(desktopChanges.told, 2);
  // The owner's bar and the bar of the owner above that lists its windows' windows.
  EXPECT_EQ(listed(middleBar), std::vector<UWindow*>{lower});
  const std::vector<UWindow*> atTop = listed(topBar);
  EXPECT_NE(std::find(atTop.begin(), atTop.end(), lower), atTop.end());
  lower->setTitle("renamed");
  EXPECT_EQ(desktopChanges.told, 3);
  // Moved to an owner whose owners do not list it.
  plainTop->addChildWindow(lower);
  EXPECT_TRUE(listed(middleBar).empty());
  const std::vector<UWindow*> atTopAfter = listed(topBar);
  EXPECT_EQ(std::find(atTopAfter.begin(), atTopAfter.end(), lower), atTopAfter.end());
  EXPECT_EQ(listed(plainBar), std::vector<UWindow*>{lower});
  plainTop->removeChildWindow(lower);
  EXPECT_TRUE(listed(plainBar).empty());
  EXPECT_EQ(desktopChanges.told, 6);

  // In the multiple-document mode the controller's bar lists the owned windows.
  UController& c = UController::get();
  ASSERT_TRUE(c.setMode(UController::kModeMDI));
  UMenuBar* main = barWithWindowMenu();
  c.setMenuBar(main);
  top->addChildWindow(lower);
  EXPECT_EQ(listed(main), std::vector<UWindow*>{lower});
  top->removeChildWindow(lower);
  EXPECT_TRUE(listed(main).empty());
  main->dropReference();
  UDesktop::get().removeDependent(&desktopChanges);
  for (UWindow* w : std::vector<UWindow*>{lower, top, plainTop}) w->close();
  for (UMenuBar* b : {topBar, middleBar, plainBar}) b->dropReference();
}

// The stored name: the one set; else a base view's own class, or the class of the
// controller's object behind a plain base view; else the window's class.
TEST_F(ViewTest, TheStateNameFollowsTheBaseViewOrTheControllersObject) {
  ValueController controller;
  CmObject object;
  struct Case {
    const char* name;
    const char* set;
    const char* baseClass; // null: no subview
    bool withObject;
    const char* expected;
  };
  const Case cases[] = {
      {"set", "Stored", "PartsView", true, "Stored"},
      {"no subview", nullptr, nullptr, true, "UWindow"},
      {"a base view of its own class", nullptr, "PartsView", true, "PartsView"},
      {"a plain base view with an object", nullptr, "UBaseView", true, "CmObject"},
      {"a plain base view without one", nullptr, "UBaseView", false, "UWindow"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    UWindow* window = new UWindow(URect(0, 0, 50, 50), "w");
    if (k.baseClass) window->addView(new BaseViewLike(k.baseClass));
    controller.object = k.withObject ? &object : nullptr;
    window->setController(&controller);
    if (k.set) window->setStateName(k.set);
    EXPECT_STREQ(window->getStateName().text(), k.expected);
    window->setController(nullptr);
    window->dropReference();
  }
}

// Messages the window does not answer itself: the controller's answer, whatever it is;
// without a controller the only subview's when it is a base view, except the context-menu
// request; else 0. A menu command that is no window-list entry of the window: -1.
TEST_F(ViewTest, TheWindowPassesWhatItDoesNotAnswerToItsControllerOrItsBaseView) {
  ValueController controller;
  FMessage custom("Custom");
  FMessage action(2000);
  FMessage collect(2005);
  FMessage menu(1002);
  UWindow* window = new UWindow(URect(0, 0, 50, 50), "w");
  auto* base = new BaseViewLike("UBaseView");
  window->addView(base);
  window->setController(&controller);
  controller.answer = 0;
  EXPECT_EQ(window->handleMessage(custom), 0) << "the controller's 0 stands";
  EXPECT_TRUE(base->heard.empty());
  controller.answer = 5;
  EXPECT_EQ(window->handleMessage(action), 5);
  EXPECT_EQ(window->handleMessage(menu), -1);
  window->setController(nullptr);
  EXPECT_EQ(window->handleMessage(custom), 7);
  EXPECT_EQ(window->handleMessage(collect), 0);
  EXPECT_EQ(base->heard, (std::vector<uint32>{named("Custom")}));
  window->addView(new UView(URect(0, 0, 5, 5), "second"));
  EXPECT_EQ(window->handleMessage(custom), 0) << "not the only subview";
  window->dropReference();
  // The action of a context menu reaches the main view of any class; other messages only a
  // base view.
  struct PlainView : UView {
    PlainView() : UView(URect(0, 0, 10, 10), "plain view") {}
    int32 handleMessage(FMessage&) override { return 9; }
  };
  UWindow* plain = new UWindow(URect(0, 0, 50, 50), "plain");
  plain->addView(new PlainView);
  EXPECT_EQ(plain->handleMessage(action), 9);
  EXPECT_EQ(plain->handleMessage(custom), 0);
  plain->dropReference();
}
// The state a window layout keeps: position, size (resizable windows), opacity (with the
// opacity style) and the storable subviews; a second window of the same kind takes it back.
TEST_F(ViewTest, TheWindowStoresItsPlacementForTheLayoutsAndLoadsItBack) {
  struct Storable : UView {
    Storable() : UView(URect(0, 0, 10, 10), "storable") { setFlag(kStorable, true); }
    bool storeAttributes(FAttributes& a) const override { return a.setInt("Mark", mark); }
    bool loadAttributes(FAttributes& a) override { return a.getInt("Mark", mark); }
    int32 mark = 0;
  };
  const uint32 style = UWindow::kResizable | UWindow::kOpacityMenu | UWindow::kStoreSubviews;
  UWindow* first = new UWindow(URect(10, 20, 210, 170), "first", style);
  auto* firstView = new Storable;
  firstView->mark = 5;
  first->addView(firstView);
  first->setOpacity(0.5f);
  first->moveTo(UPoint(30, 40));
  FAttributes attributes;
  ASSERT_TRUE(first->storeAttributes(attributes));
  int32 count = 0;
  EXPECT_TRUE(attributes.getInt("NumStorageViews", count));
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(attributes.getInt("Minimized", count));

  UWindow* second = new UWindow(URect(0, 0, 100, 80), "second", style);
  auto* secondView = new Storable;
  second->addView(secondView);
  ASSERT_TRUE(second->loadAttributes(attributes));
  EXPECT_EQ(second->getPosition(), UPoint(30, 40));
  EXPECT_EQ(second->getSize(), UPoint(200, 150));
  EXPECT_FLOAT_EQ(second->getOpacity(), 0.5f);
  EXPECT_EQ(secondView->mark, 5);
  // A window that is not resizable keeps its size; without the opacity style its opacity.
  UWindow* fixed = new UWindow(URect(0, 0, 100, 80), "fixed", 0);
  ASSERT_TRUE(fixed->loadAttributes(attributes));
  EXPECT_EQ(fixed->getSize(), UPoint(100, 80));
  EXPECT_FLOAT_EQ(fixed->getOpacity(), 1.0f);
  for (UWindow* w : {first, second, fixed}) w->dropReference();
}

// While a drawing lock lives the window's views only invalidate; at its end the window
// repaints at once. A lock inside another repaints nothing of its own.
TEST_F(ViewTest, ADrawingLockSuspendsTheWindowAndRepaintsItAtItsEnd) {
  TestCanvas canvas(60, 40, "draw lock");
  UWindow* window = newShownWindow(canvas, 60, 40);
  auto* probe = new ProbeView(URect(10, 10, 50, 30), "probe", nullptr, 0xFF0000);
  window->addView(probe);
  window->clearUpdate();
  probe->draws = 0;
  {
    UWindowDrawLock outer(probe);
    {
      UWindowDrawLock inner(window);
      probe->redrawRect(probe->getSizeRect());
      EXPECT_EQ(probe->draws, 0);
    }
    EXPECT_TRUE(window->isDrawingSuspended()) << "the inner lock keeps the outer's suspension";
    EXPECT_EQ(probe->draws, 0);
  }
  EXPECT_FALSE(window->isDrawingSuspended());
  EXPECT_EQ(probe->draws, 1);
  window->setDrawDevice(nullptr);
  window->dropReference();
}
} // namespace
