// The monitor's editor under Wine on the test display: opened on a host window and driven
// by real input (the system's mouse through SendInput) and by the host's editor calls.
// Controls that track the mouse poll the buttons and run the host's idle meanwhile: the
// test host lets the button go from there, so no test waits on a clock.
#include "LisquantEditor_win.h"
#include "MonitorTestSupport.h"
#include "MonitorWindowSupport_win.h"

#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using monitortest::kAll;
using monitortest::LoadedMonitor;
using monitortest::readAll;
using monitortest::TempFolder;

constexpr int32_t kPPar = QXM_FOURCC('p', 'P', 'a', 'r');

using monitortest::plainWindowProc;

void pump() { monitortest::pumpMessages(); }

class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    monitor.reset(new LoadedMonitor(folder));
    ASSERT_NE(monitor->fx, nullptr);
    WNDCLASSA wc;
    std::memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = plainWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LisquantTestHost";
    RegisterClassA(&wc);
    host = CreateWindowExA(WS_EX_TOPMOST, "LisquantTestHost", "host", WS_POPUP | WS_VISIBLE, 40, 40,
                           500, 300, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
    SetForegroundWindow(host);
    monitor->host.answer = [this](const qxmtest::HostCall& call) -> intptr { return answer(call); };
    ERect* rect = nullptr;
    ASSERT_EQ(monitor->host.dispatch(qxmOpEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 441);
    EXPECT_EQ(rect->bottom, 248);
    ASSERT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, host), 1);
    editor = static_cast<LisquantEditor*>(monitor->monitor().getEditor());
    ASSERT_NE(editor->getFrame(), nullptr);
    frameWindow = editor->getFrame()->getSystemWindow();
    ASSERT_NE(frameWindow, nullptr);
    pump();
  }
  void TearDown() override {
    releaseButton();
    if (monitor && monitor->fx) monitor->host.dispatch(qxmOpEditClose);
    monitor.reset();
    if (host) DestroyWindow(host);
    pump();
  }

  intptr answer(const qxmtest::HostCall& call) {
    if (call.opcode == qxmHostVersion) return 2400;
    if (call.opcode == qxmHostIdle) {
      idleCalls++;
      if (duringPress)
        duringPress();
      else
        releaseButton();
      return 0;
    }
    if (onHostCall) {
      intptr handled = 0;
      if (onHostCall(call, handled)) return handled;
    }
    if (call.opcode == qxmHostCanDo) return 1;
    if (call.opcode == qxmHostOpenFileSelector && call.ptr && !exportFile.empty()) {
      QxmFileSelect* request = static_cast<QxmFileSelect*>(const_cast<void*>(call.ptr));
      std::snprintf(request->returnPath, static_cast<size_t>(request->sizeReturnPath), "%s",
                    exportFile.c_str());
      request->nbReturnPath = 1;
      return 1;
    }
    return 0;
  }

  // Moves the system's mouse to a point of the editor and presses a button there. The
  // move comes first and on its own: the display's pointer events also set the modifiers.
  void moveTo(int x, int y) {
    POINT p = {x, y};
    ClientToScreen(frameWindow, &p);
    monitortest::moveSystemMouse(p);
    pump();
  }
  void press(int x, int y, DWORD down, DWORD up, WORD heldKey = 0, TIMERPROC afterPress = nullptr) {
    moveTo(x, y);
    if (heldKey) key(heldKey, 0);
    INPUT in;
    std::memset(&in, 0, sizeof(in));
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down;
    SendInput(1, &in, sizeof(in));
    // A timer comes after every input in the queue: it runs once the press was handled
    // or, for a pop-up menu, inside the menu's own loop.
    if (afterPress) SetTimer(host, 1, 0, afterPress);
    pendingRelease = up;
    pump();
    releaseButton();
    if (heldKey) key(heldKey, KEYEVENTF_KEYUP);
    pump();
  }
  void key(WORD virtualKey, DWORD flags) {
    INPUT in;
    std::memset(&in, 0, sizeof(in));
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = virtualKey;
    in.ki.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
    pump();
  }
  void click(int x, int y) { press(x, y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }
  // A click whose release is queued before the editor handles its press.
  void quickClick(int x, int y) {
    moveTo(x, y);
    INPUT in[2];
    std::memset(in, 0, sizeof(in));
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    pump();
  }
  void rightClick(int x, int y, WORD heldKey = 0) {
    press(x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, heldKey);
  }
  void releaseButton() {
    if (!pendingRelease) return;
    INPUT in;
    std::memset(&in, 0, sizeof(in));
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = pendingRelease;
    pendingRelease = 0;
    SendInput(1, &in, sizeof(in));
  }
  void idle(int times = 1) {
    for (int i = 0; i < times; i++) monitor->host.dispatch(qxmOpEditIdle);
    pump();
  }
  Lisquant& q() { return monitor->monitor(); }
  CListViewEx& list() { return *editor->getLogList(); }

  TempFolder folder;
  std::unique_ptr<LoadedMonitor> monitor;
  HWND host = nullptr;
  HWND frameWindow = nullptr;
  LisquantEditor* editor = nullptr;
  DWORD pendingRelease = 0;
  int idleCalls = 0;
  std::string exportFile;
  // Runs on the host's idle while a control tracks the mouse, in place of the release.
  std::function<void()> duringPress;
  // Answers a host call before the usual answers when it returns true.
  std::function<bool(const qxmtest::HostCall&, intptr&)> onHostCall;
  // The colours of a rectangle of the editor, read back from the screen.
  std::vector<COLORREF> pixels(int left, int top, int right, int bottom) {
    std::vector<COLORREF> out;
    HDC screen = GetDC(nullptr);
    for (int y = top; y < bottom; y++)
      for (int x = left; x < right; x++) {
        POINT p = {x, y};
        ClientToScreen(frameWindow, &p);
        out.push_back(GetPixel(screen, p.x, p.y));
      }
    ReleaseDC(nullptr, screen);
    return out;
  }
  // A picture of the editor for people (QXM_SCREENSHOTS), never part of a result.
  void screenshot(const char* name) {
    HDC screen = GetDC(nullptr);
    POINT origin = {0, 0};
    ClientToScreen(frameWindow, &origin);
    qxmtest::saveScreenshot(name, 441, 248, [screen, origin](int x, int y) {
      const COLORREF c = GetPixel(screen, origin.x + x, origin.y + y);
      return (static_cast<uint32_t>(GetRValue(c)) << 16) |
             (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
    });
    ReleaseDC(nullptr, screen);
  }
  int childWindows() {
    int n = 0;
    for (HWND w = GetWindow(host, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) n++;
    return n;
  }
};

TEST_F(EditorTest, OpenBuildsThePanelAndLogsTheEditorCalls) {
  RECT client;
  GetClientRect(frameWindow, &client);
  EXPECT_EQ(client.right, 441);
  EXPECT_EQ(client.bottom, 248);
  EXPECT_EQ(GetParent(frameWindow), host);
  char className[64];
  GetClassNameA(frameWindow, className, sizeof(className));
  EXPECT_EQ(std::strncmp(className, "Plugin", 6), 0);
  ASSERT_EQ(editor->getTriggerMenu()->getNbEntries(), 44);
  EXPECT_STREQ(editor->getTriggerMenu()->getEntry(5), "getSampleRate");
  EXPECT_STREQ(editor->getTriggerMenu()->getEntry(43), "closeFileSelector");
  EXPECT_EQ(list().getVisibleRows(), 7);
  // The bitmaps come from the library's resources.
  CBitmap* background = editor->getFrame()->getBackground();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->getWidth(), 441);
  EXPECT_EQ(background->getHeight(), 248);
  std::vector<std::string> all = monitor->lines(kAll);
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[2], "2 :     Host to Plug, EDITOR-> getRect  returned : 1 ");
  EXPECT_EQ(all[3], "3 :     Host to Plug, EDITOR-> open");
  // The default options hide setParameter, getParameter and setParameterAutomated; the
  // filter menu lists them when the editor opens.
  ASSERT_EQ(editor->getFilterMenu()->getNbEntries(), 3);
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(0), "setParameter");
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(2), "setParameterAutomated");
}

TEST_F(EditorTest, DisplayButtonFillsTheListWithRealInput) {
  EXPECT_EQ(list().getCount(), 0);
  click(30, 50); // Display
  ASSERT_GT(idleCalls, 0) << "the button tracked the mouse";
  // Constructor, the editor's constructor, getRect and open.
  ASSERT_EQ(list().getCount(), 4);
  EXPECT_EQ(list().entryAt(0)->text, "0 :     ***************CONSTRUCTOR***************");
  EXPECT_EQ(list().entryAt(1)->direction, 2);
  EXPECT_EQ(list().entryAt(3)->value, 3);
  EXPECT_FALSE(list().needsScrollBar());
}

TEST_F(EditorTest, ScrollBarFollowsTheArrowsAndTheTrack) {
  for (int i = 0; i < 100; i++) monitor->host.effectName();
  click(30, 50);
  ASSERT_EQ(list().getCount(), 104);
  ASSERT_TRUE(list().needsScrollBar());
  EXPECT_EQ(list().getTopIndex(), 104 - 7);
  EXPECT_EQ(list().getCurrentIndex(), 103);
  idle();
  CVerticalScrollbar* bar = list().getScrollBar();
  ASSERT_NE(bar, nullptr);
  // The up arrow: one row.
  click(422, 70 + 17 + 6);
  EXPECT_EQ(list().getTopIndex(), 96);
  // The track above the thumb: a page less one row.
  CRect thumb = bar->getThumbBox();
  click(422, thumb.top - 3);
  EXPECT_EQ(list().getTopIndex(), 90);
  // A page of 7 out of 104 entries still has a thumb of 5 pixels at least.
  EXPECT_GE(bar->getThumbHeight(), 5);
}

// Dragging the thumb: the value follows the pointer, value = (y - (bar top + bar width + 1 +
// thumb offset)) / pixels per unit, truncated; here 104 entries, 7 rows, a 72-pixel track.
TEST_F(EditorTest, ThumbDragFollowsThePointer) {
  for (int i = 0; i < 100; i++) monitor->host.effectName();
  click(30, 50);
  ASSERT_EQ(list().getCount(), 104);
  CRect thumb = list().getScrollBar()->getThumbBox();
  int centre = (thumb.top + thumb.bottom) / 2;
  int idles = 0;
  duringPress = [this, &idles, centre]() {
    if (idles++ == 0)
      moveTo(422, centre - 30);
    else
      releaseButton();
  };
  press(422, centre, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  duringPress = nullptr;
  const float pixelsPerUnit = (72.0f - 4.0f) / 97.0f; // raw thumb of 7 x 72 / 104 = 4 pixels
  const float thumbOffset = 4 / 2.0f;
  float expected = std::floor((centre - 30 - (87 + 12 + 1 + thumbOffset)) / pixelsPerUnit);
  EXPECT_EQ(list().getTopIndex(), static_cast<int32_t>(expected));
  EXPECT_LT(list().getTopIndex(), 97);
}

TEST_F(EditorTest, RightClickHidesACallAndTheFilterMenuShowsIt) {
  char buffer[64] = "";
  monitor->host.dispatch(qxmOpGetProgramNameIndexed, 0, 0, buffer);
  click(30, 50);
  ASSERT_EQ(list().getCount(), 5);
  // Row 4 is the last row, 16 + 4 x 13 pixels below the list's top.
  rightClick(60, 70 + 16 + 4 * 13 + 6);
  EXPECT_EQ(q().getOptions() & 0x808u, 0x808u);
  ASSERT_EQ(editor->getFilterMenu()->getNbEntries(), 4);
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(3), "getProgramNameIndexed");
  EXPECT_EQ(list().getCount(), 4);
  // Choosing the name in the filter menu shows the calls again and removes the entry.
  editor->getFilterMenu()->choose(nullptr, 3);
  EXPECT_EQ(q().getOptions() & 0x800u, 0u);
  EXPECT_EQ(editor->getFilterMenu()->getNbEntries(), 3);
  EXPECT_EQ(list().getCount(), 5);
}

// A shift-right-click marks the rows from the current one: every marked call is hidden,
// not only the first (each request refills the list).
TEST_F(EditorTest, ShiftRightClickHidesEveryMarkedCall) {
  char buffer[64] = "";
  monitor->host.dispatch(qxmOpGetProgramNameIndexed, 0, 0, buffer);
  monitor->host.dispatch(qxmOpGetQxmVersion);
  click(30, 50);
  ASSERT_EQ(list().getCount(), 6);
  // The current row by key (a click so soon before the next would make a double click).
  EXPECT_EQ(monitor->host.dispatch(qxmOpEditKeyDown, 0, 12, nullptr, 0.0f), 1);
  ASSERT_EQ(list().getCurrentIndex(), 4);
  rightClick(60, 70 + 16 + 5 * 13 + 6, VK_SHIFT);
  EXPECT_EQ(q().getOptions() & 0x1808u, 0x1808u);
  ASSERT_EQ(editor->getFilterMenu()->getNbEntries(), 5);
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(3), "getProgramNameIndexed");
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(4), "getQxmVersion");
  // Six rows less the two hidden, and the key call's own entry.
  EXPECT_EQ(list().getCount(), 5);
}

TEST_F(EditorTest, ExportButtonWritesTheFile) {
  exportFile = folder.file("export.txt");
  click(130, 50); // Export: 1 on the press (exports), 0 on the release
  std::vector<unsigned char> bytes = readAll(exportFile);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(
      text.compare(
          0, 64,
          std::string("0 :     Host to Plug, ***************CONSTRUCTOR***************\r\n\0", 64)),
      0);
  EXPECT_NE(text.find("Plug to Host, openFileSelector  returned : true \r\n"), std::string::npos);
  EXPECT_EQ(bytes.back(), 0);
}

TEST_F(EditorTest, CheckBoxesSwitchTheLineParts) {
  click(125, 205); // Function's params
  EXPECT_EQ(q().getOptions() & 0x1u, 0u);
  click(125, 205);
  EXPECT_EQ(q().getOptions() & 0x1u, 0x1u);
  click(25, 225); // Continuous Display
  EXPECT_TRUE(q().getAutoRefresh());
  monitor->host.effectName();
  idle();
  EXPECT_EQ(list().entryAt(list().getCount() - 1)->text,
            std::to_string(q().getLog().counter() - 1) +
                " :     getEffectName ( ptr to char )   returned : true , Lisquant ");
}

TEST_F(EditorTest, KeysAndWheelMoveTheCurrentRow) {
  click(30, 50);
  ASSERT_EQ(list().getCount(), 4);
  EXPECT_EQ(monitor->host.dispatch(qxmOpEditKeyDown, 0, 10, nullptr, 0.0f), 1);
  EXPECT_EQ(list().getCurrentIndex(), 0);
  EXPECT_EQ(monitor->lastLine(kAll), std::to_string(q().getLog().counter() - 1) +
                                         " :     Host to Plug, EDITOR-> onKeyDown  returned : 1 ");
  EXPECT_EQ(monitor->host.dispatch(qxmOpEditKeyDown, 0, 14, nullptr, 0.0f), 1);
  EXPECT_EQ(list().getCurrentIndex(), 1);
  EXPECT_EQ(monitor->host.dispatch(qxmOpEditKeyDown, 'q', 0, nullptr, 0.0f), 0);
  // The host's wheel message over the list: up one row.
  moveTo(100, 120);
  EXPECT_EQ(monitor->host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('s', 't', 'C', 'A'),
                                   QXM_FOURCC('W', 'h', 'e', 'e'), nullptr, 1.0f),
            1);
  EXPECT_EQ(list().getCurrentIndex(), 0);
}

TEST_F(EditorTest, LightsShowActivityAndFadeAfterSixtyOneIdles) {
  std::vector<std::vector<float>> in(1, std::vector<float>(32, 0.1f)), out;
  monitor->host.process(in, out);
  idle();
  CControl* processReplacingLight = editor->getControl(50011);
  ASSERT_NE(processReplacingLight, nullptr);
  EXPECT_EQ(processReplacingLight->getValue(), 1.0f);
  EXPECT_EQ(editor->getControl(50010)->getValue(), 0.0f);
  idle(61);
  EXPECT_EQ(processReplacingLight->getValue(), 0.0f);
}

// The keys that choose in an open pop-up menu, sent from a timer that the menu's own
// message loop runs.
int menuDowns = 0;
void CALLBACK chooseInMenu(HWND window, UINT, UINT_PTR id, DWORD) {
  KillTimer(window, id);
  // Not up yet: look again (the keys must reach the menu, not the window).
  if (!FindWindowA("#32768", nullptr)) {
    SetTimer(window, id, 10, chooseInMenu);
    return;
  }
  std::vector<INPUT> keys;
  auto add = [&keys](WORD vk) {
    INPUT in;
    std::memset(&in, 0, sizeof(in));
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    keys.push_back(in);
    in.ki.dwFlags = KEYEVENTF_KEYUP;
    keys.push_back(in);
  };
  for (int i = 0; i < menuDowns; i++) add(VK_DOWN);
  add(VK_RETURN);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

TEST_F(EditorTest, TriggerMenuPopsUpAndMakesTheChosenCall) {
  menuDowns = 6; // the heading, then five calls: "getSampleRate" is entry 5
  press(180, 50, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, chooseInMenu);
  EXPECT_EQ(editor->getTriggerMenu()->getValue(), 5.0f);
  EXPECT_EQ(monitor->lastLine(kAll),
            std::to_string(q().getLog().counter() - 1) +
                " :     Plug to Host, getSampleRate  returned : 44100.000000 ");
}

TEST_F(EditorTest, FilterMenuChoiceShowsTheCallsAgain) {
  menuDowns = 2; // the second of setParameter, getParameter, setParameterAutomated
  press(25, 205, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, chooseInMenu);
  EXPECT_EQ(q().getOptions() & 0x70u, 0x50u);
  ASSERT_EQ(editor->getFilterMenu()->getNbEntries(), 2);
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(0), "setParameter");
  EXPECT_STREQ(editor->getFilterMenu()->getEntry(1), "setParameterAutomated");
}

TEST_F(EditorTest, TriggerMenuChoiceMakesTheHostCall) {
  size_t before = monitor->host.countCalls(qxmHostSizeWindow);
  editor->getTriggerMenu()->choose(nullptr, 16);
  EXPECT_EQ(monitor->host.countCalls(qxmHostSizeWindow), before + 1);
  EXPECT_EQ(monitor->lastLine(kAll),
            std::to_string(q().getLog().counter() - 1) +
                " :     Plug to Host, sizeWindow ( 200 , 200 )   returned : false ");
}

// The help page covers the panel while it shows; a click on it hides it again and reaches
// no control below.
TEST_F(EditorTest, HelpPageShowsAndHides) {
  click(150, 20);
  CControl* help = editor->getControl(50014);
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->getValue(), 1.0f);
  EXPECT_EQ(editor->getFrame()->getModalView(), help);
  click(30, 50); // where the Display button lies under the page
  EXPECT_EQ(help->getValue(), 0.0f);
  EXPECT_EQ(editor->getFrame()->getModalView(), nullptr);
  EXPECT_EQ(list().getCount(), 0);
  click(30, 50);
  EXPECT_GT(list().getCount(), 0);
}

TEST_F(EditorTest, CloseAndReopen) {
  monitor->host.dispatch(qxmOpEditClose);
  EXPECT_EQ(editor->getFrame(), nullptr);
  EXPECT_FALSE(IsWindow(frameWindow));
  EXPECT_EQ(monitor->lastLine(kAll),
            std::to_string(q().getLog().counter() - 1) + " :     Host to Plug, EDITOR-> close");
  // Without the window the Export request does nothing.
  exportFile = folder.file("never.txt");
  EXPECT_EQ(monitor->host.dispatch(qxmOpVendorSpecific, kPPar, 50004, nullptr, 1.0f), 1);
  EXPECT_FALSE(std::filesystem::exists(exportFile));
  ASSERT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, host), 1);
  EXPECT_EQ(editor->getFilterMenu()->getNbEntries(), 3);
}

// Opened again without a close, the editor keeps one frame: the first one and its
// controls go.
TEST_F(EditorTest, OpeningTwiceKeepsOneFrame) {
  ASSERT_EQ(childWindows(), 1);
  ASSERT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, host), 1);
  EXPECT_FALSE(IsWindow(frameWindow));
  EXPECT_EQ(childWindows(), 1);
  frameWindow = editor->getFrame()->getSystemWindow();
  EXPECT_TRUE(IsWindow(frameWindow));
  click(30, 50);
  EXPECT_GT(list().getCount(), 0);
}

// Without a window to open in, the editor does not open and says so.
TEST_F(EditorTest, OpenWithoutAWindowAnswersZero) {
  monitor->host.dispatch(qxmOpEditClose);
  for (void* parent : {static_cast<void*>(nullptr), reinterpret_cast<void*>(0x1234)}) {
    EXPECT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, parent), 0);
    EXPECT_EQ(editor->getFrame(), nullptr);
    monitor->host.dispatch(qxmOpEditIdle); // idle calls while closed do nothing
  }
  EXPECT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, host), 1);
  EXPECT_NE(editor->getFrame(), nullptr);
}

// The host destroys its window before it closes the editor; idle calls go on meanwhile,
// and after the close and the library's end no window class of the library is left.
TEST_F(EditorTest, HostWindowDestroyedBeforeTheEditorIsClosed) {
  char name[64] = "";
  GetClassNameA(frameWindow, name, sizeof(name));
  HMODULE library = GetModuleHandleA("Lisquant.dll");
  ASSERT_NE(library, nullptr);
  DestroyWindow(host);
  host = nullptr;
  pump();
  EXPECT_FALSE(IsWindow(frameWindow));
  for (int i = 0; i < 10; i++) idle();
  monitor->host.dispatch(qxmOpEditClose);
  EXPECT_EQ(editor->getFrame(), nullptr);
  WNDCLASSA info;
  EXPECT_FALSE(GetClassInfoA(library, name, &info));
  monitor.reset();
  EXPECT_FALSE(GetClassInfoA(nullptr, name, &info));
}

// A host that opens and closes the editor many times, with idle calls while it is closed:
// each opening paints the panel, and nothing of an earlier one is left.
TEST_F(EditorTest, ManyOpenCloseCyclesWithIdleWhileClosed) {
  for (int i = 0; i < 30; i++) {
    SCOPED_TRACE(i);
    monitor->host.dispatch(qxmOpEditClose);
    EXPECT_FALSE(IsWindow(frameWindow));
    EXPECT_EQ(childWindows(), 0);
    idle(3);
    ASSERT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, host), 1);
    frameWindow = editor->getFrame()->getSystemWindow();
    idle();
  }
  EXPECT_EQ(childWindows(), 1);
  click(30, 50);
  EXPECT_GT(list().getCount(), 0);
}

// A host that closes the editor while answering a call the editor made: here the size
// request of the trigger menu, chosen in the real pop-up, inside the frame's window
// procedure. The press ends without touching the closed frame.
TEST_F(EditorTest, AHostClosingTheEditorInsideItsOwnCall) {
  onHostCall = [this](const qxmtest::HostCall& call, intptr& answer) {
    if (call.opcode != qxmHostSizeWindow) return false;
    monitor->host.dispatch(qxmOpEditClose);
    answer = 0;
    return true;
  };
  menuDowns = 17; // "sizeWindow" is entry 16
  press(180, 50, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, chooseInMenu);
  pump();
  EXPECT_EQ(editor->getFrame(), nullptr);
  EXPECT_FALSE(IsWindow(frameWindow));
  // The size request, and inside it the close, are logged.
  const std::vector<std::string> all = monitor->lines(kAll);
  auto has = [&all](const std::string& part) {
    return std::any_of(all.begin(), all.end(), [&part](const std::string& line) {
      return line.find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(has("Plug to Host, sizeWindow ( 200 , 200 )   returned : false "));
  EXPECT_TRUE(has("Host to Plug, EDITOR-> close"));
  onHostCall = nullptr;
  ASSERT_EQ(monitor->host.dispatch(qxmOpEditOpen, 0, 0, host), 1);
}

// The Trigger button keeps its own face after a choice: the chosen call's name is not
// written over its lettering.
TEST_F(EditorTest, TriggerButtonKeepsItsFaceAfterAChoice) {
  idle();
  const std::vector<COLORREF> before = pixels(166, 42, 212, 60);
  menuDowns = 6; // "getSampleRate"
  press(180, 50, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0, chooseInMenu);
  ASSERT_EQ(editor->getTriggerMenu()->getValue(), 5.0f);
  editor->getFrame()->setDirty(true);
  idle();
  EXPECT_EQ(pixels(166, 42, 212, 60), before);
  screenshot("lisquant_editor_after_trigger");
}

// After Reset empties a long list, the scroll bar shows no thumb and a click on its track
// moves nothing.
TEST_F(EditorTest, ResetLeavesNoScrollThumb) {
  for (int i = 0; i < 100; i++) monitor->host.effectName();
  click(30, 50);
  ASSERT_TRUE(list().needsScrollBar());
  idle();
  CVerticalScrollbar* bar = list().getScrollBar();
  const CRect thumb = bar->getThumbBox();
  const int middle = (thumb.top + thumb.bottom) / 2;
  EXPECT_EQ(pixels(422, middle, 423, middle + 1)[0], RGB(192, 192, 192)); // the thumb's face
  screenshot("lisquant_editor_long_list");
  click(90, 50); // Reset
  idle();
  screenshot("lisquant_editor_after_reset");
  EXPECT_FALSE(list().needsScrollBar());
  EXPECT_EQ(pixels(422, middle, 423, middle + 1)[0], RGB(220, 220, 220)); // the bar's own
  const int top = list().getTopIndex();
  click(422, 150);
  click(422, 70 + 17 + 6);
  EXPECT_EQ(list().getTopIndex(), top);
  EXPECT_EQ(bar->getValue(), 0.0f);
}

// The platform's save dialog of the Export button, driven by the user's hand: the press
// that opened it is let go inside the dialog or before it shows, a name is typed, the
// dialog is closed with Save, Return or Escape. The first click on the editor afterwards
// (a quick one: its release is queued before the press is handled, as after a dialog,
// when the host's window is activated first) must reach its control.
struct ExportHand {
  static ExportHand* current;
  std::string path;
  bool releaseInside = true; // the press that opened the dialog is let go inside it
  int closeBy = 0;           // 0 a click on Save, 1 the Return key, 2 the Escape key
  int stage = 0;
  int ticks = 0;
  static void mouse(DWORD flags, POINT at = POINT{-1, -1}) {
    INPUT in;
    std::memset(&in, 0, sizeof(in));
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (at.x >= 0) {
      in.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
      in.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
      in.mi.dwFlags |= MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    }
    SendInput(1, &in, sizeof(in));
  }
  bool nameTyped(HWND dialog) const {
    char text[MAX_PATH * 2] = {};
    for (int id : {cmb13, edt1}) {
      HWND field = GetDlgItem(dialog, id);
      if (field && GetWindowTextA(field, text, sizeof(text)) > 0 && path == text) return true;
    }
    return false;
  }
  static void CALLBACK tick(HWND, UINT, UINT_PTR id, DWORD) {
    ExportHand* hand = current;
    HWND dialog = monitortest::findThreadDialog();
    if (!hand || !dialog) return;
    if (++hand->ticks > 400) { // a guard against a dialog the steps cannot close
      KillTimer(nullptr, id);
      ADD_FAILURE() << "dialog left open at stage " << hand->stage;
      PostMessageA(dialog, WM_CLOSE, 0, 0);
      return;
    }
    switch (hand->stage++) {
      case 0:
        if (hand->releaseInside) mouse(MOUSEEVENTF_LEFTUP);
        break;
      case 1:
        SetForegroundWindow(dialog);
        SendMessageA(dialog, CDM_SETCONTROLTEXT, cmb13,
                     reinterpret_cast<LPARAM>(hand->path.c_str()));
        SetDlgItemTextA(dialog, edt1, hand->path.c_str());
        break;
      case 2: {
        // The dialog may still be filling in its default name when the first one is
        // typed: type it again until the name field holds it.
        if (!hand->nameTyped(dialog)) {
          hand->stage = 1;
          break;
        }
        if (hand->closeBy != 0) {
          INPUT in[2];
          std::memset(in, 0, sizeof(in));
          for (int i = 0; i < 2; i++) {
            in[i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = hand->closeBy == 1 ? VK_RETURN : VK_ESCAPE;
            in[i].ki.dwFlags = i ? KEYEVENTF_KEYUP : 0;
          }
          SendInput(2, in, sizeof(INPUT));
          break;
        }
        RECT r;
        GetWindowRect(GetDlgItem(dialog, IDOK), &r);
        mouse(MOUSEEVENTF_MOVE, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        break;
      }
      case 3:
        if (hand->closeBy == 0) {
          // Press only once the pointer is over Save (a loaded machine may not have
          // moved it yet).
          RECT r;
          POINT at;
          GetWindowRect(GetDlgItem(dialog, IDOK), &r);
          if (!GetCursorPos(&at) || !PtInRect(&r, at)) {
            hand->stage = 2;
            break;
          }
          mouse(MOUSEEVENTF_LEFTDOWN);
        }
        break;
      case 4:
        if (hand->closeBy == 0) mouse(MOUSEEVENTF_LEFTUP);
        break;
      default: break;
    }
  }
};
ExportHand* ExportHand::current = nullptr;

TEST_F(EditorTest, FirstClickAfterTheExportDialogReachesItsControl) {
  onHostCall = [](const qxmtest::HostCall& call, intptr& answer) {
    if (call.opcode != qxmHostCanDo) return false;
    answer = 0; // no host file selector: the platform's dialog
    return true;
  };
  struct Case {
    const char* name;
    bool releaseInside;
    int closeBy;
    bool written;
  };
  const Case cases[] = {{"let go inside, Save clicked", true, 0, true},
                        {"let go before, Save clicked", false, 0, true},
                        {"let go inside, Return", true, 1, true},
                        {"let go before, Escape", false, 2, false}};
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExportHand hand;
    hand.path = folder.file("dialog" + std::to_string(run++) + ".txt");
    hand.releaseInside = c.releaseInside;
    hand.closeBy = c.closeBy;
    ExportHand::current = &hand;
    UINT_PTR timer = SetTimer(nullptr, 0, 50, ExportHand::tick);
    moveTo(130, 50);
    ExportHand::mouse(MOUSEEVENTF_LEFTDOWN);
    if (!c.releaseInside) ExportHand::mouse(MOUSEEVENTF_LEFTUP); // a quick click
    pump();
    KillTimer(nullptr, timer);
    ExportHand::current = nullptr;
    EXPECT_GE(hand.stage, 3);
    EXPECT_EQ(std::filesystem::exists(hand.path), c.written);
    pump();
    const int32_t shown = list().getCount();
    monitor->host.effectName(); // a call the list shows once Display refreshes it
    quickClick(30, 50);         // Display
    EXPECT_GT(list().getCount(), shown);
    idle();
  }
}

} // namespace
