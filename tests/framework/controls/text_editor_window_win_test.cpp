// Windows: the text editor's native controls on the test display: the plain edit control
// when the rich edit library is not used, and the rich edit control otherwise.
#include "ControlInput.h"
#include "TextEditorWindowTest.h"
#include "UFont.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace {
using controltest::TextEditorWindowTest;
using controltest::textOf;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

TEST_F(TextEditorWindowTest, WithoutRichEditThePlainControlShowsLineBreaks) {
  UTextEditorView::setRichEditAllowed(false);
  UTextEditorView* view = addEditor("a\nb\r\nc", 0);
  show();
  UTextEditorView::setRichEditAllowed(true);
  HWND h = static_cast<HWND>(view->getNativeControl());
  ASSERT_NE(h, nullptr);
  char name[32] = {0};
  GetClassNameA(h, name, sizeof name - 1);
  EXPECT_EQ(lstrcmpiA(name, "Edit"), 0) << name;
  char shown[64] = {0};
  GetWindowTextA(h, shown, sizeof shown);
  EXPECT_STREQ(shown, "a\r\nb\r\nc");
  EXPECT_EQ(SendMessageA(h, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(textOf(view), "a\nb\nc");
  // Typing and Shift with the arrows work the same.
  focus(view);
  view->setCaret(0);
  controltest::pressShifted("Right");
  type("q");
  EXPECT_TRUE(runLoopUntil([&] { return textOf(view) == "q\nb\nc"; })) << textOf(view);
  // The three lines are on the screen: dark pixels in each line's band.
  runLoopFor(200);
  UPoint at;
  view->getOffsetInWindow(at);
  UFont::Metrics m;
  UFont::getFontMetrics(view->getFont(), m);
  for (int32 line = 0; line < 3; ++line) {
    SCOPED_TRACE(line);
    int32 dark = 0;
    const URect lineArea(at.h + 1, at.v + line * m.height + 1, at.h + 16,
                         at.v + (line + 1) * m.height - 1);
    for (uint32 p : windowtest::clientArea(window, lineArea))
      if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++dark;
    EXPECT_GT(dark, 3);
  }
}

TEST_F(TextEditorWindowTest, TheRichEditLibraryIsLoaded) {
  UTextEditorView* view = addEditor("x", 0);
  show();
  EXPECT_TRUE(UTextEditorView::isRichEditLoaded());
  char name[32] = {0};
  GetClassNameA(static_cast<HWND>(view->getNativeControl()), name, sizeof name - 1);
  EXPECT_STREQ(name, "RichEdit20A");
}
} // namespace
