// Text views and frames in a real window on the test display: a real click on an editable
// text view runs its editor and the window shows the new text, a plain one ignores the
// click, and a click on a text field inside a group frame reaches the field where the
// frame's inner area placed it.
#include "UDocWindow.h"
#include "UFrame.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "UTextView.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// An editor that answers at once with a fixed text.
class AnsweringTextView : public UTextView {
public:
  using UTextView::UTextView;
  bool runEditor(const URect&, FString& text) override {
    ++runs;
    text = "a new and much longer text";
    return true;
  }
  int32 runs = 0;
};

class TextViewWindowTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(160, 160, 520, 420), UWindow::kResizable, "text views");
  }
  void TearDown() override {
    if (window) window->close();
    runLoopFor(30);
    UController::get().reset();
  }
  void show() {
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  void clickInto(UView* view) {
    UPoint p(view->getWidth() / 2, view->getHeight() / 2);
    view->localToScreen(p);
    windowtest::click(p.h, p.v);
  }
  // A sample of the top lines of a view, where a short text stands.
  std::vector<uint32> pixels(UView* view) {
    std::vector<uint32> out;
    UPoint at;
    view->getOffsetInWindow(at);
    const int32 w = view->getWidth(), h = std::min<int32>(20, view->getHeight());
    if (w <= 0 || h <= 0) return out;
    const std::vector<uint32> area =
        windowtest::clientArea(window, URect(at.h, at.v, at.h + w, at.v + h));
    for (int32 y = 1; y < h; y += 3)
      for (int32 x = 0; x < w; x += 2) out.push_back(area[static_cast<size_t>(y) * w + x]);
    return out;
  }
  UWindow* window = nullptr;
};

TEST_F(TextViewWindowTest, AClickEditsOnlyAnEditableView) {
  auto* editable =
      new AnsweringTextView(URect(20, 20, 320, 60), "old", UTextView::kEditable, nullptr);
  auto* plain = new AnsweringTextView(URect(20, 80, 320, 120), "plain", 0, nullptr);
  window->addView(editable);
  window->addView(plain);
  show();
  const std::vector<uint32> before = pixels(editable);
  clickInto(plain);
  runLoopFor(200);
  EXPECT_EQ(plain->runs, 0);
  EXPECT_STREQ(plain->titleString().text(), "plain");
  clickInto(editable);
  ASSERT_TRUE(runLoopUntil([&] { return editable->runs == 1; }));
  EXPECT_STREQ(editable->titleString().text(), "a new and much longer text");
  // The window shows the new text.
  EXPECT_TRUE(runLoopUntil([&] { return pixels(editable) != before; }));
  windowtest::screenshot(window, "text_view_edited");
}

TEST_F(TextViewWindowTest, AFieldInAGroupFrameTakesClicksAndTyping) {
  auto* frame = new UFrame(URect(20, 20, 320, 140), UFrame::kGroupFrame, "Options");
  window->addView(frame);
  auto* value = new UStringValue("");
  // At the inner area's origin, which lies below the title.
  auto* field = new UTextEdit(URect(0, 0, 200, 24), UTextEdit::kSizeDisplay | UTextEdit::kBorder,
                              value, nullptr, -1);
  frame->addView(field);
  show();
  UPoint origin;
  field->getOffsetInWindow(origin);
  // The field's own bounds lie inside its border.
  EXPECT_EQ(origin.h, 20 + 2 + field->getBounds().left);
  EXPECT_EQ(origin.v, 20 + frame->getBounds().top + field->getBounds().top);
  EXPECT_EQ(field->getFrame().left, 0);
  EXPECT_EQ(field->getFrame().top, 0);
  clickInto(field);
  ASSERT_TRUE(runLoopUntil([&] { return field->getCell().isEditing(); }));
  runLoopFor(50);
  for (char c : std::string("framed")) windowtest::typeKey(c);
  windowtest::pressKey("Return");
  EXPECT_TRUE(runLoopUntil([&] { return std::string(value->getString().text()) == "framed"; }));
  windowtest::screenshot(window, "text_view_frame_field");
  window->close();
  window = nullptr;
  runLoopFor(30);
  value->dropReference();
}
} // namespace
