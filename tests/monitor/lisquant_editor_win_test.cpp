// The monitor's editor under Wine on the test display: opened on a host window and driven
// by real input (the system's mouse through SendInput) and by the host's editor calls.
// Controls that track the mouse poll the buttons and run the host's idle meanwhile: the
// test host lets the button go from there, so no test waits on a clock.
#include "LisquantEditor_win.h"
#include "MonitorTestSupport.h"
#include "MonitorWindowSupport_win.h"

#include <windows.h>

#include <cmath>
#include <cstring>
#include <functional>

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

} // namespace
