// The Vicinor editor in a host window on the test display: it opens in the host's view,
// paints its bitmaps (read back from the screen), takes real clicks and wheel turns
// (xdotool), passes the keys its controls decline on to the host, follows the host's
// program changes and closes again.
#include "QxmTestHost.h"

#include "AppKit/AppKit.h"

#include <X11/keysym.h>

#include "qxmeffect.h"
#include "qxmeffectx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

using qxmtest::ParentWindow;
using qxmtest::PluginLibrary;
using qxmtest::TestHost;

namespace {

// Colours of the editor's artwork (the build's bitmap script).
constexpr uint32_t kPanel = 0x262C38;
constexpr uint32_t kKnob = 0x969CAA;
constexpr uint32_t kLit = 0x5AC878;
constexpr uint32_t kUnlit = 0x464C5A;

class VicinorEditor : public ::testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/vicinor-editor-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    home = folder;
    setenv("HOME", home.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(lib.isLoaded());
    ASSERT_NE(host.instantiate(lib), nullptr);
    host.start(44100, 512);
    ERect* r = host.editorRect();
    ASSERT_NE(r, nullptr);
    width = r->right - r->left;
    height = r->bottom - r->top;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    window = new ParentWindow(width, height);
    ASSERT_TRUE(host.openEditor(window->handle()));
    idle(200);
  }
  void TearDown() override {
    if (window) {
      host.closeEditor();
      window->pump(50);
      delete window;
    }
    host.close();
    std::system(("rm -rf " + home).c_str());
  }
  // Host idle calls at 50 Hz for about ms milliseconds.
  void idle(int ms) {
    for (int t = 0; t < ms; t += 20) {
      host.idleEditor();
      window->pump(20);
    }
  }

  PluginLibrary lib{"Vicinor"};
  TestHost host;
  ParentWindow* window = nullptr;
  std::string home;
  int width = 0, height = 0;
};

// Which third of the three-cell switch at (204, top) is lit (-1: none).
int litCell(ParentWindow* w, int top) {
  int lit = -1;
  for (int cell = 0; cell < 3; ++cell)
    if (w->pixel(204 + cell * 28 + 14, top + 12) == kLit) lit = cell;
  return lit;
}

TEST_F(VicinorEditor, OpensInTheHostWindowAndPaintsItsBitmaps) {
  window->screenshot("vicinor_editor");
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 470);
  EXPECT_EQ(window->pixel(150, 30), kPanel);
  // Below the distance knob's centre: the knob's face, never its marker.
  EXPECT_EQ(window->pixel(38, 114), kKnob);
  // "Default": delay off (first cell of the delay switch lit), air Type B (third cell).
  EXPECT_EQ(litCell(window, 78), 0);
  EXPECT_EQ(litCell(window, 152), 2);
  EXPECT_EQ(window->pixel(204 + 28 + 14, 78 + 12), kUnlit);
}

TEST_F(VicinorEditor, AClickOnASwitchAutomatesItsParameterAndRepaints) {
  const size_t automations = host.countCalls(qxmHostAutomate);
  window->click(204 + 2 * 28 + 14, 78 + 12); // the delay switch's third position
  idle(100);
  EXPECT_FLOAT_EQ(host.getParameter(4), 1.0f);
  EXPECT_GT(host.countCalls(qxmHostAutomate), automations);
  EXPECT_EQ(litCell(window, 78), 2);
}

TEST_F(VicinorEditor, TheModeSwitchStepsByTheHalfClicked) {
  // "Default" is Stereo (1): a click on the left half moves on to position 0 (Left).
  window->click(15 + 10, 248 + 12);
  idle(60);
  EXPECT_FLOAT_EQ(host.getParameter(0), 0.0f);
  window->click(15 + 50, 248 + 12); // right half: back to the previous position (2)
  idle(60);
  EXPECT_FLOAT_EQ(host.getParameter(0), 1.0f);
}

TEST_F(VicinorEditor, TheWheelOverASpinnerStepsItsParameter) {
  const float before = host.getParameter(11);
  window->wheel(289 - 12, 382 + 6, 120);
  idle(60);
  const float after = host.getParameter(11);
  EXPECT_GT(after, before);
  window->wheel(289 - 12, 382 + 6, -120);
  idle(60);
  EXPECT_NEAR(host.getParameter(11), before, 1e-5);
}

TEST_F(VicinorEditor, AClickOnTheSpinnersUpperArrowStepsOnce) {
  const float before = host.getParameter(12);
  window->click(289 - 12, 418 + 4);
  idle(60);
  EXPECT_GT(host.getParameter(12), before);
}

// Records the keys that reach the host's window through the responder chain.
class KeyRecorder : public NSResponder {
public:
  void keyDown(NSEvent* e) override {
    characters.push_back(e->charactersIgnoringModifiers());
    NSResponder::keyDown(e);
  }
  std::vector<std::u16string> characters;
};

TEST_F(VicinorEditor, KeysItsControlsDeclineGoOnToTheHost) {
  auto* content = static_cast<NSView*>(window->handle());
  KeyRecorder* recorder = new KeyRecorder();
  recorder->setNextResponder(content->nextResponder());
  content->setNextResponder(recorder);
  window->click(15 + 10, 248 + 12); // the mode switch takes the click (and the keys next)
  idle(60);
  std::vector<float> before;
  for (int i = 0; i < host.numParams(); ++i) before.push_back(host.getParameter(i));
  window->key(XK_Left);
  window->key(XK_Up);
  window->key(XK_a);
  window->key(XK_Return);
  idle(60);
  for (int i = 0; i < host.numParams(); ++i) EXPECT_FLOAT_EQ(host.getParameter(i), before[i]) << i;
  const std::vector<std::u16string> expected = {std::u16string(1, char16_t(0xF702)),
                                                std::u16string(1, char16_t(0xF700)), u"a",
                                                std::u16string(1, char16_t(13))};
  EXPECT_EQ(recorder->characters, expected);
  content->setNextResponder(recorder->nextResponder());
  recorder->release();
}

TEST_F(VicinorEditor, ShowsEachOfTheSixteenProgramsTheHostSelects) {
  ASSERT_EQ(host.numPrograms(), 16);
  for (int p = 0; p < 16; ++p) {
    host.dispatch(qxmOpSetProgram, 0, p);
    idle(60);
    SCOPED_TRACE("program " + std::to_string(p) + " " + host.programName());
    const int delayCell = static_cast<int>(std::lround(host.getParameter(4) * 2));
    const int airCell = static_cast<int>(std::lround(host.getParameter(6) * 2));
    EXPECT_EQ(litCell(window, 78), delayCell);
    EXPECT_EQ(litCell(window, 152), airCell);
  }
}

TEST_F(VicinorEditor, ClosesAndOpensAgainInANewWindow) {
  host.closeEditor();
  window->pump(50);
  delete window;
  window = new ParentWindow(width, height);
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle(100);
  EXPECT_EQ(window->pixel(150, 30), kPanel);
}

size_t editorViews(ParentWindow* w) { return static_cast<NSView*>(w->handle())->subviews().size(); }

// Opened again without a close, the editor keeps one frame; without a view to open in it
// answers that it did not open, and idle calls while closed do nothing.
TEST_F(VicinorEditor, OpeningTwiceKeepsOneFrameAndNoViewAnswersZero) {
  ASSERT_EQ(editorViews(window), 1u);
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle(60);
  EXPECT_EQ(editorViews(window), 1u);
  EXPECT_EQ(window->pixel(150, 30), kPanel);
  host.closeEditor();
  EXPECT_EQ(editorViews(window), 0u);
  EXPECT_FALSE(host.openEditor(nullptr));
  host.idleEditor();
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle(100);
  EXPECT_EQ(window->pixel(150, 30), kPanel);
}

// The host lets its window go before it closes the editor and keeps calling idle; the
// close then leaves nothing, and the editor opens again in a new window.
TEST_F(VicinorEditor, HostWindowGoneBeforeTheEditorIsClosed) {
  delete window;
  window = nullptr;
  for (int i = 0; i < 10; i++) host.idleEditor();
  host.closeEditor();
  window = new ParentWindow(width, height);
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle(100);
  EXPECT_EQ(window->pixel(150, 30), kPanel);
}

// Many openings and closings in one window, with idle calls while closed.
TEST_F(VicinorEditor, ManyOpenCloseCyclesWithIdleWhileClosed) {
  for (int i = 0; i < 30; i++) {
    SCOPED_TRACE(i);
    host.closeEditor();
    EXPECT_EQ(editorViews(window), 0u);
    host.idleEditor();
    ASSERT_TRUE(host.openEditor(window->handle()));
    host.idleEditor();
    window->pump(5);
  }
  idle(100);
  EXPECT_EQ(editorViews(window), 1u);
  EXPECT_EQ(window->pixel(150, 30), kPanel);
}

// A host that closes the editor while answering the automation a click on a switch
// makes, inside the editor's own mouse handling.
TEST_F(VicinorEditor, AHostClosingTheEditorInsideTheClicksAutomation) {
  bool closed = false;
  std::function<intptr(const qxmtest::HostCall&)> usual = host.answer;
  host.answer = [&](const qxmtest::HostCall& call) -> intptr {
    if (call.opcode == qxmHostAutomate && !closed) {
      closed = true;
      host.closeEditor();
      return 0;
    }
    return usual(call);
  };
  window->click(204 + 2 * 28 + 14, 78 + 12);
  idle(100);
  EXPECT_TRUE(closed);
  EXPECT_EQ(editorViews(window), 0u);
  host.answer = usual;
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle(100);
  EXPECT_EQ(litCell(window, 78), 2); // the click's change reached the effect
}

} // namespace
