// The text editor's window tests: the fixture (a document window on the test display with
// an editor over a buffer of the test's) and what the platform's native editor does
// differently.
#pragma once
#include "CmBuffer.h"
#include "UController.h"
#include "UDocWindow.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>

namespace controltest {
// The text the native control shows.
inline std::string textOf(UTextEditorView* view) {
  CmBuffer b;
  view->getText(b, true);
  return b.getFillSize() ? std::string(b.data(), b.getFillSize()) : std::string();
}

// True once the editor's native control has the keyboard focus in the window in front.
bool editorHasKeyboard(UTextEditorView* view);
// True when a search that finds nothing after the caret starts once more from the
// beginning (Windows); on the Mac it runs from the selection to the end only.
bool editorFindWrapsAround();
// True when the menus' edit commands act on the native control at once (the Mac); on
// Windows the menu leaves the keystroke to the native control.
bool editorMenuCommandsRunAtOnce();

class TextEditorWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(140, 140, 560, 440), UWindow::kResizable, "text editor");
    buffer = new UTextEditorBuffer;
  }
  void TearDown() override {
    if (window) window->close();
    windowtest::runLoopFor(30);
    buffer->dropReference();
    UController::get().reset();
  }
  UTextEditorView* addEditor(const char* text, int32 options) {
    buffer->setText(text);
    auto* view = new UTextEditorView(URect(20, 20, 320, 220), buffer, options);
    window->addView(view);
    return view;
  }
  void show() {
    window->show();
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    windowtest::runLoopFor(100);
  }
  // The editor takes the focus, and the test goes on once its native control really has the
  // keyboard (a loaded machine's window system may take seconds to bring the window in
  // front; a key typed before would go elsewhere).
  void focus(UTextEditorView* view) {
    ASSERT_TRUE(UController::get().setFocusView(view));
    uint32 asked = 0;
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] {
          if (editorHasKeyboard(view)) return true;
          if (++asked % 50 == 0) windowtest::activate(window);
          return false;
        },
        20000));
  }
  void type(const char* text) {
    for (const char* c = text; *c; ++c) windowtest::typeKey(*c);
  }

  UWindow* window = nullptr;
  UTextEditorBuffer* buffer = nullptr;
};

} // namespace controltest
