// The text editor and the system services in the native build: with the editor focused in
// a real window, service events sent to the window ask which types it gives and takes,
// copy its selection into a service's scrap and paste a service's text over the selection.
#include "CmBuffer.h"
#include "FMessage.h"
#include "HIToolbox/Appearance.h"
#include "HIToolbox/MacTextEditor.h"
#include "HIToolbox/Scrap.h"
#include "UDocWindow.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include "WindowTestSupport.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
std::string serviceTextOf(UTextEditorView* view) {
  CmBuffer b;
  view->getText(b, true);
  return b.getFillSize() ? std::string(b.data(), b.getFillSize()) : std::string();
}

std::vector<std::string> typeNames(CFArrayRef types) {
  std::vector<std::string> out;
  for (CFIndex i = 0; i < CFArrayGetCount(types); ++i) {
    char name[16] = {0};
    auto s = static_cast<CFStringRef>(CFArrayGetValueAtIndex(types, i));
    CFStringGetCString(s, name, sizeof name, kCFStringEncodingUTF8);
    out.push_back(name);
  }
  return out;
}

// The Unicode text flavour of a scrap, or "(none)".
std::u16string unicodeFlavor(ScrapRef scrap) {
  Size size = 0;
  if (GetScrapFlavorSize(scrap, kScrapFlavorTypeUnicode, &size) != noErr) return u"(none)";
  std::u16string out(static_cast<size_t>(size) / 2, u'\0');
  if (size > 0 && GetScrapFlavorData(scrap, kScrapFlavorTypeUnicode, &size, &out[0]) != noErr)
    return u"(unreadable)";
  return out;
}

class TextEditorServicesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    window = new UDocWindow(URect(160, 160, 520, 400), UWindow::kResizable, "services");
    buffer = new UTextEditorBuffer;
    buffer->setText("hello world");
    view = new UTextEditorView(URect(20, 20, 300, 200), buffer, 0);
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
    ASSERT_TRUE(UController::get().setFocusView(view));
    runLoopFor(50);
    ASSERT_EQ(QxmCreateServiceScrap(&scrap), noErr);
  }
  void TearDown() override {
    QxmDisposeServiceScrap(scrap);
    if (window) window->close();
    runLoopFor(30);
    buffer->dropReference();
    if (otherBuffer) otherBuffer->dropReference();
    UController::get().reset();
  }
  // Sends a service event to the window, as the system does; its answer.
  OSStatus send(UInt32 kind, CFMutableArrayRef copyTypes = nullptr,
                CFMutableArrayRef pasteTypes = nullptr) {
    EventRef e = nullptr;
    if (CreateEvent(nullptr, kEventClassService, kind, GetCurrentEventTime(), 0, &e) != noErr)
      return -1;
    SetEventParameter(e, kEventParamScrapRef, typeScrapRef, sizeof scrap, &scrap);
    if (copyTypes)
      SetEventParameter(e, kEventParamServiceCopyTypes, typeCFMutableArrayRef, sizeof copyTypes,
                        &copyTypes);
    if (pasteTypes)
      SetEventParameter(e, kEventParamServicePasteTypes, typeCFMutableArrayRef, sizeof pasteTypes,
                        &pasteTypes);
    const OSStatus s = SendEventToEventTarget(
        e, GetWindowEventTarget(static_cast<WindowRef>(window->getNativeHandle())));
    ReleaseEvent(e);
    return s;
  }

  UWindow* window = nullptr;
  UTextEditorBuffer* buffer = nullptr;
  UTextEditorBuffer* otherBuffer = nullptr;
  UTextEditorView* view = nullptr;
  ScrapRef scrap = nullptr;
};

// A text view that cannot be made fails the attach, as an edit control that cannot be made
// does on Windows: the view stays in its window without a text engine, and the value keeps
// its text until an attach makes the control.
TEST_F(TextEditorServicesTest, AnEditorWhoseTextViewCannotBeMadeFailsItsAttach) {
  otherBuffer = new UTextEditorBuffer;
  otherBuffer->setText("kept");
  auto* editor = new UTextEditorView(URect(20, 205, 300, 230), otherBuffer, 0);
  QxmFailNextTextViewCreate();
  window->addView(editor);
  EXPECT_EQ(editor->getTextLength(), 0);
  EXPECT_EQ(serviceTextOf(editor), "");
  QxmFailNextTextViewCreate();
  EXPECT_FALSE(editor->onAttached(window));
  EXPECT_TRUE(editor->onAttached(window));
  EXPECT_EQ(serviceTextOf(editor), "kept");
}

TEST_F(TextEditorServicesTest, TheTypesOfferUnicodeTextForCopyingOnlyWhileTextIsSelected) {
  struct Case {
    const char* name;
    int32 start, end;
    std::vector<std::string> copyTypes, pasteTypes;
  };
  const Case cases[] = {
      {"nothing selected", 3, 3, {}, {"utxt"}},
      {"a word selected", 0, 5, {"utxt"}, {"utxt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->setSelection(c.start, c.end);
    CFMutableArrayRef copyTypes = CFArrayCreateMutable(nullptr, 0, nullptr);
    CFMutableArrayRef pasteTypes = CFArrayCreateMutable(nullptr, 0, nullptr);
    EXPECT_EQ(send(kEventServiceGetTypes, copyTypes, pasteTypes), noErr);
    EXPECT_EQ(typeNames(copyTypes), c.copyTypes);
    EXPECT_EQ(typeNames(pasteTypes), c.pasteTypes);
    CFRelease(copyTypes);
    CFRelease(pasteTypes);
  }
}

TEST_F(TextEditorServicesTest, CopyPutsTheSelectionIntoTheServicesScrap) {
  // Nothing selected: the service's copy is left to others, its scrap stays empty.
  view->setSelection(4, 4);
  EXPECT_EQ(send(kEventServiceCopy), eventNotHandledErr);
  EXPECT_EQ(unicodeFlavor(scrap), u"(none)");
  view->setSelection(6, 11);
  EXPECT_EQ(send(kEventServiceCopy), noErr);
  EXPECT_EQ(unicodeFlavor(scrap), u"world");
  // It went through the clipboard, as the edit commands' copy does.
  ScrapRef current = nullptr;
  ASSERT_EQ(GetCurrentScrap(&current), noErr);
  EXPECT_EQ(unicodeFlavor(current), u"world");
  EXPECT_EQ(serviceTextOf(view), "hello world");
}

TEST_F(TextEditorServicesTest, PasteReplacesTheSelectionWithTheServicesText) {
  // A scrap without text: nothing is pasted.
  view->setSelection(6, 11);
  EXPECT_EQ(send(kEventServicePaste), noErr);
  EXPECT_EQ(serviceTextOf(view), "hello world");
  const std::u16string there = u"there, \u00e9t\u00e9";
  ASSERT_EQ(PutScrapFlavor(scrap, kScrapFlavorTypeUnicode, kScrapFlavorMaskNone,
                           static_cast<Size>(there.size() * 2), there.data()),
            noErr);
  view->setSelection(6, 11);
  EXPECT_EQ(send(kEventServicePaste), noErr);
  // The framework's text is in its default encoding (Mac Roman: e acute is 0x8E).
  EXPECT_EQ(serviceTextOf(view), "hello there, \x8Et\x8E");
}

// The edit command tags of the perform message act on the text one after another; cut and
// copy empty the clipboard before they leave the selection on it as Unicode text.
TEST_F(TextEditorServicesTest, TheEditCommandTagsActOnTheTextAndTheClipboard) {
  constexpr ScrapFlavorType kOldFlavor = qxmFourCC("TEXT");
  struct Step {
    const char* name;
    int32 tag;
    int32 start, end; // the selection before the command; -1 keeps the one there is
    const char* text; // the text after it
    int32 selStart, selEnd;
    const char16_t* clipboard;
  };
  const Step steps[] = {
      {"copy a middle word", 11, 2, 4, "hello world", 2, 4, u"ll"},
      {"cut the end", 10, 5, 11, "hello", 5, 5, u" world"},
      {"paste at the start", 12, 0, 0, " worldhello", 6, 6, u" world"},
      {"undo the paste", 8, -1, -1, "hello", 0, 0, u" world"},
      {"redo it", 9, -1, -1, " worldhello", 6, 6, u" world"},
      {"select all", 14, -1, -1, " worldhello", 0, 11, u" world"},
      {"select none", 15, -1, -1, " worldhello", 0, 0, u" world"},
      {"clear the first word", 13, 0, 6, "hello", 0, 0, u" world"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.start >= 0) view->setSelection(s.start, s.end);
    ScrapRef current = nullptr;
    ASSERT_EQ(GetCurrentScrap(&current), noErr);
    const bool copies = s.tag == 10 || s.tag == 11;
    if (copies) {
      const char old[] = "stale";
      ASSERT_EQ(PutScrapFlavor(current, kOldFlavor, kScrapFlavorMaskNone, 5, old), noErr);
    }
    FMessage perform(1002);
    perform.setInt("Tag", s.tag);
    EXPECT_EQ(view->handleMessage(perform), 1);
    EXPECT_EQ(serviceTextOf(view), s.text);
    int32 start = -1, end = -1;
    view->getSelection(start, end);
    EXPECT_EQ(start, s.selStart);
    EXPECT_EQ(end, s.selEnd);
    ASSERT_EQ(GetCurrentScrap(&current), noErr);
    EXPECT_EQ(unicodeFlavor(current), s.clipboard);
    if (copies) {
      Size size = 0;
      EXPECT_NE(GetScrapFlavorSize(current, kOldFlavor, &size), noErr);
    }
  }
}

TEST_F(TextEditorServicesTest, WithoutTheFocusTheWindowDoesNotAnswerForTheEditor) {
  UController::get().clearFocus();
  runLoopFor(50);
  view->setSelection(0, 5);
  EXPECT_EQ(send(kEventServiceCopy), eventNotHandledErr);
  EXPECT_EQ(unicodeFlavor(scrap), u"(none)");
}

// The pointer moving over the editor: the engine shows the I-beam over the text and the
// arrow over its scroll bar, on entering, on moving inside and on leaving the view.
TEST_F(TextEditorServicesTest, TheCursorIsTheIBeamOverTheTextAndTheArrowElsewhere) {
  const UPoint origin = window->getClientOrigin();
  struct Step {
    const char* name;
    int32 x, y; // in the window
    ThemeCursor shown;
  };
  // The view spans (20, 20)-(300, 200); its vertical scroll bar runs down its right edge.
  const Step steps[] = {
      {"entering over the text", 100, 100, kThemeIBeamCursor},
      {"moving onto the scroll bar", 294, 100, kThemeArrowCursor},
      {"moving back over the text", 150, 120, kThemeIBeamCursor},
      {"leaving the view", 340, 120, kThemeArrowCursor},
  };
  SetThemeCursor(kThemeCrossCursor);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    windowtest::moveMouse(origin.h + s.x, origin.v + s.y);
    EXPECT_TRUE(runLoopUntil([&] { return QxmCurrentThemeCursor() == s.shown; }, 1500))
        << QxmCurrentThemeCursor();
  }
  // The controller shows the arrow too once the pointer is over no view of its own: the
  // leave's own adjustment is seen with another cursor up.
  SetThemeCursor(kThemeCrossCursor);
  EXPECT_TRUE(view->onMouseLeave(UPoint(320, 100)));
  EXPECT_EQ(QxmCurrentThemeCursor(), kThemeArrowCursor);
}
} // namespace
