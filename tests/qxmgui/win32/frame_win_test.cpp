// The Windows frame in a real parent window on the test display: it paints (pixels read
// back from the screen), takes mouse, wheel and key input through its window procedure
// from the system's real input, opens and closes its text field and option menu, and
// leaves no window or class behind when closed.
#include "Win32DragDrop.h"
#include "Win32Factory.h"
#include "Win32Frame.h"

#include "CDrawContext.h"
#include "CDropSource.h"
#include "CFrame.h"
#include "controls/COptionMenu.h"
#include "platform/IPlatformOptionMenu.h"
#include "controls/CTextEdit.h"
#include "QxmTestHost.h"
#include "qxmeffectx.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qxmgui;

namespace {

// A view that paints one colour and writes down the mouse and wheel input it gets.
class ColourView : public CView {
public:
  ColourView(const CRect& r, CColor c) : CView(r), colour(c) {}
  void draw(CDrawContext* context) override {
    context->setFillColor(colour);
    context->drawRect(size, kDrawFilled);
    setDirty(false);
  }
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
    downs.push_back(buttons);
    lastDown = where;
    return kMouseHandled;
  }
  bool onWheel(const CPoint&, const CMouseWheelAxis&, const float& distance,
               const CButtonState&) override {
    wheels.push_back(distance);
    return true;
  }
  CColor colour;
  std::vector<int32_t> downs;
  std::vector<float> wheels;
  CPoint lastDown;
};

class KeyRecorder : public IKeyboardHook {
public:
  int32_t onKeyDown(const QxmKeyCode& code, CFrame*) override {
    downs.push_back(code.virtualKey);
    return -1;
  }
  int32_t onKeyUp(const QxmKeyCode& code, CFrame*) override {
    ups.push_back(code.virtualKey);
    return -1;
  }
  std::vector<int> downs, ups;
};

class FrameOnScreen : public ::testing::Test {
protected:
  void SetUp() override {
    installWin32Platform();
    host.reset(new qxmtest::ParentWindow(200, 100));
    ASSERT_NE(host->handle(), nullptr);
    frame = new CFrame(CRect(0, 0, 200, 100), host->handle(), nullptr);
    ASSERT_NE(frame->getPlatformFrame(), nullptr);
    view = new ColourView(CRect(0, 0, 100, 100), CColor(255, 0, 0, 255));
    other = new ColourView(CRect(100, 0, 200, 100), CColor(0, 0, 255, 255));
    frame->addView(view);
    frame->addView(other);
    frame->setKeyboardHook(&keys);
    frameWindow = static_cast<HWND>(frame->getPlatformFrame()->getPlatformRepresentation());
    ASSERT_TRUE(IsWindow(frameWindow));
    host->pump(150);
  }
  void TearDown() override {
    if (frame) {
      frame->setKeyboardHook(nullptr);
      frame->close();
    }
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_EQ(Win32Frame::getFrameCount(), 0);
    host.reset();
  }

  std::unique_ptr<qxmtest::ParentWindow> host;
  CFrame* frame = nullptr;
  ColourView* view = nullptr;
  ColourView* other = nullptr;
  KeyRecorder keys;
  HWND frameWindow = nullptr;
};

TEST_F(FrameOnScreen, PaintsItsViews) {
  EXPECT_EQ(host->pixel(10, 10), 0xff0000u);
  EXPECT_EQ(host->pixel(99, 99), 0xff0000u);
  EXPECT_EQ(host->pixel(100, 0), 0x0000ffu);
  EXPECT_EQ(host->pixel(190, 50), 0x0000ffu);
  // A change is drawn after an invalidation and the next paint.
  other->colour = CColor(0, 255, 0, 255);
  other->invalid();
  host->pump(100);
  EXPECT_EQ(host->pixel(150, 50), 0x00ff00u);
}

TEST_F(FrameOnScreen, MouseReachesTheViewUnderIt) {
  host->click(30, 40);
  ASSERT_EQ(view->downs.size(), 1u);
  EXPECT_EQ(view->downs[0] & kLButton, kLButton);
  EXPECT_EQ(view->downs[0] & kDoubleClick, 0);
  EXPECT_EQ(view->lastDown, CPoint(30, 40));
  EXPECT_TRUE(other->downs.empty());
  // A mouse-down answered handled captured the mouse; the button-up released it.
  EXPECT_EQ(GetCapture(), nullptr);
  host->click(150, 40, true);
  ASSERT_EQ(other->downs.size(), 2u);
  EXPECT_EQ(other->downs[0] & kDoubleClick, 0);
  EXPECT_EQ(other->downs[1] & kDoubleClick, kDoubleClick);
}

TEST_F(FrameOnScreen, FineWheelStepsArrive) {
  host->wheel(50, 50, 60);
  host->wheel(50, 50, -240);
  ASSERT_EQ(view->wheels.size(), 2u);
  EXPECT_FLOAT_EQ(view->wheels[0], 0.5f);
  EXPECT_FLOAT_EQ(view->wheels[1], -2.f);
}

TEST_F(FrameOnScreen, KeysOfTheTableReachTheFrame) {
  host->click(30, 40); // the frame window takes the focus
  host->key(VK_LEFT);
  host->key('A');
  host->key(VK_F2);
  EXPECT_EQ(keys.downs, (std::vector<int>{11, 41}));
  EXPECT_EQ(keys.ups, (std::vector<int>{11, 41}));
}

TEST_F(FrameOnScreen, NoScrollingAndNoDrawContextOutsidePaint) {
  EXPECT_FALSE(frame->getPlatformFrame()->scrollRect(CRect(0, 0, 10, 10), CPoint(1, 1)));
  EXPECT_EQ(frame->createDrawContext(), nullptr);
}

// The text field over a text edit: typing, Escape cancelling and Return committing.
class EditListener : public CControlListener {
public:
  void valueChanged(CControl*) override { changes++; }
  int changes = 0;
};

HWND editControlOf(HWND frameWindow) {
  return FindWindowExW(frameWindow, nullptr, L"EDIT", nullptr);
}

TEST_F(FrameOnScreen, TextFieldCancelsOnEscapeAndCommitsOnReturn) {
  EditListener listener;
  CTextEdit* edit = new CTextEdit(CRect(10, 10, 90, 30), &listener, 7, "old");
  frame->addView(edit);
  host->pump(50);
  struct Case {
    const char* name;
    int endKey;
    const char* expected;
    int changes;
  } cases[] = {{"escape cancels", VK_ESCAPE, "old", 0}, {"return commits", VK_RETURN, "xy", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame->setFocusView(edit);
    host->pump(50);
    HWND field = editControlOf(frameWindow);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(GetFocus(), field);
    host->key('X'); // all text is selected: typing replaces it
    host->key('Y');
    wchar_t typed[16] = {};
    GetWindowTextW(field, typed, 16);
    EXPECT_EQ(std::wstring(typed), L"xy");
    host->key(c.endKey);
    EXPECT_EQ(editControlOf(frameWindow), nullptr); // the field is gone
    EXPECT_STREQ(edit->getText(), c.expected);
    EXPECT_EQ(listener.changes, c.changes);
  }
}

TEST_F(FrameOnScreen, OptionMenuAnswersTheChosenEntry) {
  COptionMenu* menu = new COptionMenu(CRect(10, 10, 90, 30), nullptr, 3);
  menu->addEntry("first");
  menu->addEntry("second");
  menu->addEntry("third");
  frame->addView(menu);
  host->pump(50);
  IPlatformOptionMenu* native = frame->getPlatformFrame()->createPlatformOptionMenu();
  // The keys wait in the queue until the menu tracks them: down twice, then Return.
  INPUT in[6];
  ZeroMemory(in, sizeof(in));
  const WORD sequence[3] = {VK_DOWN, VK_DOWN, VK_RETURN};
  for (int i = 0; i < 3; i++) {
    in[2 * i].type = in[2 * i + 1].type = INPUT_KEYBOARD;
    in[2 * i].ki.wVk = in[2 * i + 1].ki.wVk = sequence[i];
    in[2 * i + 1].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(6, in, sizeof(INPUT));
  PlatformOptionMenuResult chosen = native->popup(menu);
  native->forget();
  EXPECT_EQ(chosen.menu, menu);
  EXPECT_EQ(chosen.index, 1);
}

// A view that starts a drag of a text when pressed (the user then moves to the other view
// and lets go), and one that takes what is dropped on it.
class DragSourceView : public CView {
public:
  explicit DragSourceView(const CRect& r) : CView(r) {}
  CMouseResult onMouseDown(CPoint&, const CButtonState&) override {
    if (beforeDrag) beforeDrag();
    CDropSource* source = new CDropSource("dragged", 7, CDropSource::kText);
    result = getFrame()->doDrag(source);
    source->forget();
    return kMouseHandled;
  }
  std::function<void()> beforeDrag;
  int32_t result = -5;
};

class DropTargetView : public CView {
public:
  explicit DropTargetView(const CRect& r) : CView(r) {}
  void onDragEnter(CDragContainer*, const CPoint&) override { entered++; }
  bool onDrop(CDragContainer* drag, const CPoint&) override {
    int32_t length = 0, type = 0;
    const char* data = static_cast<const char*>(drag->first(length, type));
    if (data) dropped.assign(data, static_cast<size_t>(length));
    droppedType = type;
    return true;
  }
  int entered = 0;
  std::string dropped;
  int32_t droppedType = -5;
};

TEST_F(FrameOnScreen, TextDraggedOntoTheOtherViewArrives) {
  frame->removeAll(true);
  DragSourceView* from = new DragSourceView(CRect(0, 0, 100, 100));
  DropTargetView* to = new DropTargetView(CRect(100, 0, 200, 100));
  frame->addView(from);
  frame->addView(to);
  host->pump(50);
  POINT target = {150, 50};
  ClientToScreen(static_cast<HWND>(host->handle()), &target);
  from->beforeDrag = [&] {
    // The user's hand during the drag: over the other view, a little further, then up.
    INPUT in[3];
    ZeroMemory(in, sizeof(in));
    for (int i = 0; i < 2; i++) {
      in[i].type = INPUT_MOUSE;
      in[i].mi.dx = (target.x + i * 3) * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
      in[i].mi.dy = target.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
      in[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    in[2].type = INPUT_MOUSE;
    in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(3, in, sizeof(INPUT));
  };
  INPUT down;
  ZeroMemory(&down, sizeof(down));
  POINT start = {30, 50};
  ClientToScreen(static_cast<HWND>(host->handle()), &start);
  SetCursorPos(start.x, start.y);
  host->pump(30);
  down.type = INPUT_MOUSE;
  down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &down, sizeof(INPUT));
  host->pump(300);
  EXPECT_GE(to->entered, 1);
  EXPECT_EQ(to->dropped, "dragged");
  EXPECT_EQ(to->droppedType, CDragContainer::kUnicodeText);
  EXPECT_EQ(from->result, kDragCopied);
}

// The host destroys its window before it closes the editor: the frame forgets its window
// and its drop target at once; later invalidations (every idle call of the editor) reach
// no other window, and closing leaves nothing behind.
TEST_F(FrameOnScreen, ParentDestroyedBeforeTheEditorIsClosed) {
  qxmtest::ParentWindow witness(60, 40);
  witness.pump(100);
  HWND witnessWindow = static_cast<HWND>(witness.handle());
  ASSERT_FALSE(GetUpdateRect(witnessWindow, nullptr, FALSE));
  ASSERT_EQ(CDropTarget::getInstanceCount(), 1);
  DestroyWindow(static_cast<HWND>(host->handle()));
  host->pump(30);
  EXPECT_FALSE(IsWindow(frameWindow));
  EXPECT_EQ(frame->getPlatformFrame()->getPlatformRepresentation(), nullptr);
  EXPECT_EQ(CDropTarget::getInstanceCount(), 0);
  for (int i = 0; i < 5; i++) {
    view->invalid();
    frame->idle();
    EXPECT_FALSE(frame->getPlatformFrame()->invalidRect(CRect(0, 0, 10, 10)));
    // A null window handle would have invalidated every window of the desktop.
    EXPECT_FALSE(GetUpdateRect(witnessWindow, nullptr, FALSE));
    witness.pump(20);
  }
  CRect r;
  EXPECT_FALSE(frame->getPlatformFrame()->getSize(r));
  EXPECT_FALSE(frame->getPlatformFrame()->setSize(CRect(0, 0, 50, 50)));
}

// A view whose press closes the editor: the frame's window procedure touches nothing of
// the closed frame afterwards and the mouse is not left captured.
class ClosingView : public CView {
public:
  explicit ClosingView(const CRect& r) : CView(r) {}
  CMouseResult onMouseDown(CPoint&, const CButtonState&) override {
    getFrame()->close();
    return kMouseHandled;
  }
};

TEST_F(FrameOnScreen, AHandlerClosesTheFrameInsideTheWindowProcedure) {
  frame->addView(new ClosingView(CRect(0, 0, 200, 100)));
  host->pump(30);
  host->click(30, 40);
  frame = nullptr; // closed by the click
  host->pump(30);
  EXPECT_FALSE(IsWindow(frameWindow));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(CDropTarget::getInstanceCount(), 0);
}

// Many frames made and closed in the same parent, with idle calls between: every one
// paints, and none leaves a window, a drop target or the class behind.
TEST(FrameCycles, ManyOpenCloseCyclesLeaveNothingBehind) {
  installWin32Platform();
  qxmtest::ParentWindow host(100, 50);
  for (int i = 0; i < 40; i++) {
    SCOPED_TRACE(i);
    CFrame* frame = new CFrame(CRect(0, 0, 100, 50), host.handle(), nullptr);
    frame->addView(new ColourView(CRect(0, 0, 100, 50), CColor(0, 128, 255, 255)));
    HWND w = static_cast<HWND>(frame->getPlatformFrame()->getPlatformRepresentation());
    frame->idle();
    host.pump(i % 10 == 0 ? 80 : 5);
    if (i % 10 == 0) {
      EXPECT_EQ(host.pixel(50, 25), 0x0080ffu);
    }
    frame->close();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(Win32Frame::getFrameCount(), 0);
    EXPECT_EQ(CDropTarget::getInstanceCount(), 0);
  }
}

TEST(FrameClass, RegisteredOnceForTwoFrames) {
  installWin32Platform();
  qxmtest::ParentWindow host(100, 50);
  CFrame* first = new CFrame(CRect(0, 0, 50, 50), host.handle(), nullptr);
  CFrame* second = new CFrame(CRect(0, 0, 50, 50), host.handle(), nullptr);
  EXPECT_EQ(Win32Frame::getFrameCount(), 2);
  wchar_t className[64] = {};
  GetClassNameW(static_cast<HWND>(first->getPlatformFrame()->getPlatformRepresentation()),
                className, 64);
  EXPECT_EQ(std::wstring(className).rfind(L"QXMGUI", 0), 0u);
  WNDCLASSW info;
  first->close();
  EXPECT_EQ(Win32Frame::getFrameCount(), 1);
  EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), className, &info));
  second->close();
  EXPECT_EQ(Win32Frame::getFrameCount(), 0);
  EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), className, &info));
}

} // namespace
