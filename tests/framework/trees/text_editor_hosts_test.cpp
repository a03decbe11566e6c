// The hosts of the text editor on the test display: the document window and the panel with
// their one editor view, the modal editing dialog (its layout against the scheme's metrics,
// OK and Cancel with real typing, the text view control editing its text in it), and the
// find controller (history, options and the first search text kept in the defaults, the
// search with real typing and its wrap, the dialog built from the template source).
#include "CmBuffer.h"
#include "CmLinkedList.h"
#include "CmString.h"
#include "DialogDriver.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "TextEditorWindowTest.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDialogController.h"
#include "UDocWindow.h"
#include "UStringValue.h"
#include "FFileStream.h"
#include "FHostClassEntry.h"
#include "UStringList.h"
#include "UScheme.h"
#include "UStringListPanel.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UTextButton.h"
#include "UTextEditController.h"
#include "UTextStreamViewer.h"
#include "UTextEdit.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorDialog.h"
#include "UTextEditorView.h"
#include "UTextEditorWindow.h"
#include "UTextFindConroller.h"
#include "UTextView.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;
using controltest::textOf;
using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
constexpr int32 m = 8, bh = 22, bw = 80; // the dialog scheme's margin and button sizes

class TextEditorHostsTest : public controltest::DialogTest {
protected:
  void TearDown() override {
    for (UWindow* w : windows)
      if (w->isVisible()) w->close();
    controltest::DialogTest::TearDown();
  }
  template <class W>
  W* shown(W* w) {
    windows.push_back(w);
    w->show();
    EXPECT_TRUE(runLoopUntil([&] { return (w->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(w);
    runLoopFor(100);
    return w;
  }
  static void type(const char* text) {
    for (const char* c = text; *c; ++c) windowtest::typeKey(*c);
  }
  std::vector<UWindow*> windows;
};

// A step that types a character into the shown dialog.
DialogDriver::Step typed(char key) {
  return [key] {
    if (!DialogDriver::shownDialog()) return false;
    windowtest::typeKey(key);
    return true;
  };
}

int32 compare(UWindow* w, CmObject* model) {
  FMessage message("ModelCompare");
  if (model) message.setObject("Model", model, false);
  return w->handleMessage(message);
}

TEST_F(TextEditorHostsTest, TheWindowAndThePanelHoldOneEditorThatFollowsTheirEdges) {
  for (bool panel : {false, true}) {
    SCOPED_TRACE(panel ? "panel" : "window");
    auto* buffer = new UTextEditorBuffer;
    buffer->setText("hosted");
    auto* other = new UTextEditorBuffer;
    UFont font;
    font.setSize(17);
    UWindow* w = panel
                     ? static_cast<UWindow*>(new UTextEditorPanel(URect(160, 160, 520, 400),
                                                                  "notes", buffer, 0, &font))
                     : new UTextEditorWindow(URect(160, 160, 520, 400), "notes", buffer, 0, &font);
    EXPECT_EQ(w->getStyleFlags() & UTextEditorWindow::kStyle, UTextEditorWindow::kStyle);
    EXPECT_TRUE(w->isTypeOf(panel ? "UPanel" : "UDocWindow"));
    ASSERT_EQ(w->countSubviews(), 1);
    auto* view =
        static_cast<UTextEditorView*>(CmObjectCast("UTextEditorView", w->getFirstSubview()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getFrame(), w->getSizeRect());
    EXPECT_EQ(view->getAttachment(), 0xF00u);
    EXPECT_EQ(view->getBuffer(), buffer);
    EXPECT_EQ(view->getFont().getSize(), 17);
    EXPECT_EQ(w->getFocusView(), view);
    shown(w);
    EXPECT_EQ(textOf(view), "hosted");
    struct Case {
      const char* name;
      CmObject* model;
      int32 answer;
    };
    const Case cases[] = {
        {"its buffer", buffer, 1}, {"another buffer", other, 0}, {"no model", nullptr, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(compare(w, c.model), c.answer);
    }
    EXPECT_EQ(UDesktop::get().findWindowForModel(nullptr, buffer), w);
    // The view follows the window's size.
    w->setSize(UPoint(300, 180));
    runLoopFor(50);
    EXPECT_EQ(view->getFrame(), w->getSizeRect());
    windowtest::screenshot(w, panel ? "text_editor_panel" : "text_editor_window");
    w->close();
    runLoopFor(30);
    other->dropReference();
    buffer->dropReference();
  }
  windows.clear();
}

TEST_F(TextEditorHostsTest, TheDialogsLayoutFollowsTheSchemesMetrics) {
  auto* d = new UTextEditorDialog(URect(100, 100, 500, 400), "Edit", 0);
  EXPECT_TRUE(d->isTypeOf("UTextEditorDialog"));
  EXPECT_TRUE(d->isTypeOf("UModalDialog"));
  EXPECT_STREQ(d->getClassName(), "UTextEditorDialog");
  EXPECT_EQ(d->isCancelled(), 1);
  UTextEditorView* view = d->getEditorView();
  ASSERT_NE(view, nullptr);
  // The editor inside the margin of the 400 x 300 rectangle, with a border; the dialog
  // grows by the buttons' row below it.
  EXPECT_EQ(view->getFrame(), URect(m, m, 400 - m, 300 - m));
  EXPECT_EQ(view->getOptions() & UTextEditorView::kBorder, UTextEditorView::kBorder);
  EXPECT_EQ(view->getAttachment(), 0xF00u);
  EXPECT_EQ(d->getWidth(), 400);
  EXPECT_EQ(d->getHeight(), 300 - m + bh + 2 * m);
  UView* ok = UModalDialog::findControlWithTag(d, 1);
  UView* cancel = UModalDialog::findControlWithTag(d, -1);
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  const int32 h = d->getHeight();
  EXPECT_EQ(cancel->getFrame(), URect(400 - m - bw, h - m - bh, 400 - m, h - m));
  EXPECT_EQ(ok->getFrame(), URect(400 - 2 * (m + bw), h - m - bh, 400 - 2 * m - bw, h - m));
  URect limits;
  d->getSizeLimits(limits);
  EXPECT_EQ(limits, URect(200, 150, 0x7FFFFFFF, 0x7FFFFFFF));
  // Without the dialog open the text is the one given.
  d->setText("given");
  EXPECT_STREQ(d->getText(), "given");
  d->dropReference();
}

// OK takes what was typed; Cancel (the button or Escape) keeps the text as it was.
TEST_F(TextEditorHostsTest, OkTakesTheTypedTextAndCancelKeepsTheOldOne) {
  struct Case {
    const char* name;
    int32 tag; // the button pressed, 0 for Escape
    int32 cancelled;
    const char* text;
  };
  const Case cases[] = {
      {"OK", 1, 0, "oldxy"},
      {"Cancel", -1, 1, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* d = new UTextEditorDialog(URect(100, 100, 420, 300), "Edit", 0);
    d->setText("old");
    std::string shownText;
    const bool played = drive({DialogDriver::waitForDialog(),
                               [&] {
                                 shownText = textOf(d->getEditorView());
                                 return UController::get().getFocusView() == d->getEditorView();
                               },
                               DialogDriver::key("End"), typed('x'), typed('y'),
                               [&] { return textOf(d->getEditorView()) == "oldxy"; },
                               DialogDriver::clickView([&](UWindow* w) {
                                 return UModalDialog::findControlWithTag(w, c.tag);
                               })},
                              [&] { d->runModal(); });
    EXPECT_TRUE(played);
    EXPECT_EQ(shownText, "old");
    EXPECT_EQ(d->isCancelled(), c.cancelled);
    EXPECT_STREQ(d->getText(), c.text);
    d->dropReference();
  }
}

// The text view control edits its text in the dialog: a confirmed edit becomes its text
// and its target hears "Text Edit"; a cancelled one changes nothing.
TEST_F(TextEditorHostsTest, TheTextViewEditsItsTextInTheDialog) {
  class Target : public CmObject {
  public:
    int32 handleMessage(FMessage& message) override {
      if (message.isMessage("Text Edit") && message.getObject("TextView")) ++edits;
      return 1;
    }
    int32 edits = 0;
  } target;
  for (int32 tag : {1, -1}) {
    SCOPED_TRACE(tag == 1 ? "confirmed" : "cancelled");
    auto* w = shown(new UDocWindow(URect(140, 140, 460, 340), UWindow::kResizable, "text"));
    auto* view = new UTextView(URect(20, 20, 220, 80), "line", UTextView::kEditable, nullptr);
    view->setMessageTarget(&target);
    w->addView(view);
    runLoopFor(50);
    target.edits = 0;
    const bool played = drive(
        {DialogDriver::waitForDialog(),
         [] { return CmObjectCast("UTextEditorDialog", DialogDriver::shownDialog()) != nullptr; },
         DialogDriver::key("End"), typed('s'),
         [] {
           auto* d = static_cast<UTextEditorDialog*>(DialogDriver::shownDialog());
           return d && textOf(d->getEditorView()) == "lines";
         },
         DialogDriver::clickView(
             [tag](UWindow* d) { return UModalDialog::findControlWithTag(d, tag); })},
        [&] {
          UPoint p(50, 30);
          view->localToScreen(p);
          windowtest::click(p.h, p.v);
          runLoopUntil(
              [&] {
                return !UController::get().getFrontModalWindow() &&
                       view->titleString().compare("line", 0) != 0;
              },
              tag == 1 ? 8000 : 1500);
        });
    EXPECT_TRUE(played);
    EXPECT_STREQ(view->titleString().text(), tag == 1 ? "lines" : "line");
    EXPECT_EQ(target.edits, tag == 1 ? 1 : 0);
    w->close();
    runLoopFor(30);
  }
  windows.clear();
}

// The find controller's settings in its defaults group: the history (31 shown of more, the
// searched text moved to its head), the two options, the first search text.
class FindControllerTest : public TextEditorHostsTest {
protected:
  void SetUp() override {
    TextEditorHostsTest::SetUp();
    buffer = new UTextEditorBuffer;
  }
  void TearDown() override {
    TextEditorHostsTest::TearDown();
    buffer->dropReference();
  }
  // A shown editor window over the buffer.
  UTextEditorView* editor(const char* text) {
    buffer->setText(text);
    auto* w = shown(new UTextEditorWindow(URect(160, 160, 560, 400), "find", buffer, 0, nullptr));
    return w->getEditorView();
  }
  static std::vector<std::string> texts(UStringListValue* list) {
    std::vector<std::string> out;
    for (int32 i = 0; i < list->countStrings(); ++i) out.push_back(list->getString(i));
    return out;
  }
  static void storeHistory(const char* group, int32 count) {
    auto* list = new CmLinkedList;
    list->setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < count; ++i)
      list->append(new CmString(("old" + std::to_string(i)).c_str()));
    FDefaultPool::get().findDefaults(group, 0, true)->setObject("FindHistory", list);
  }
  static CmLinkedList* storedHistory(const char* group) {
    return static_cast<CmLinkedList*>(
        FDefaultPool::get().findDefaults(group, 0, true)->getObject("FindHistory", "CmLinkedList"));
  }
  UTextEditorBuffer* buffer = nullptr;
};

TEST_F(FindControllerTest, TheHistoryShowsThirtyOneAndTheSearchedTextGoesToItsHead) {
  storeHistory("find test", 40);
  UTextEditorView* view = editor("one two one old5"); // every search finds (no alert)
  view->setCaret(0);
  {
    UTextFindConroller finder(buffer, "find test");
    EXPECT_TRUE(finder.isTypeOf("FController"));
    EXPECT_TRUE(finder.isTypeOf("CmObject"));
    auto* history = static_cast<UStringListValue*>(finder.getValue("history"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->countStrings(), UTextFindConroller::kHistoryShown);
    EXPECT_STREQ(history->getString(30), "old30");
    // With nothing selected the first search text is the last searched one.
    FString first;
    finder.getValue("findText")->toString(first);
    EXPECT_STREQ(first.text(), "old0");
    // The same text twice: one entry, at the head.
    for (int i = 0; i < 2; ++i) finder.getValue("findText")->setTextNotifying("one");
    EXPECT_EQ(history->countStrings(), 32);
    EXPECT_STREQ(history->getString(0), "one");
    EXPECT_STREQ(history->getString(1), "old0");
    int32 start = -1, end = -1;
    view->getSelection(start, end);
    EXPECT_EQ(end, 11) << "the second search found the second one";
    view->setCaret(0);
    // An entry of the history searched again moves to the head.
    finder.getValue("findText")->setTextNotifying("old5");
    EXPECT_STREQ(history->getString(0), "old5");
    EXPECT_EQ(history->countStrings(), 32);
    // Closing stores the shown entries and the new ones.
    finder.getValue("close")->setValueNotifying(1);
    CmLinkedList* stored = storedHistory("find test");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->count(), 32);
    EXPECT_STREQ(static_cast<CmString*>(stored->at(0))->text(), "old5");
    EXPECT_STREQ(static_cast<CmString*>(stored->at(1))->text(), "one");
  }
}

TEST_F(FindControllerTest, TheOptionsComeFromTheGroupAndGoBackWhenTheDialogCloses) {
  FDefaults* group = FDefaultPool::get().findDefaults("options", 0, true);
  group->setInt("Match Case", 1);
  UTextEditorView* view = editor("Abc abc abcd");
  view->setCaret(0);
  UTextFindConroller finder(buffer, "options");
  EXPECT_EQ(finder.getValue("matchCase")->getValue(), 1);
  EXPECT_EQ(finder.getValue("matchWholeWord")->getValue(), 0);
  finder.getValue("findText")->setTextNotifying("abc");
  int32 start = -1, end = -1;
  view->getSelection(start, end);
  EXPECT_EQ(start, 4) << "case kept: the lower-case one";
  finder.getValue("matchCase")->setValueNotifying(0);
  finder.getValue("matchWholeWord")->setValueNotifying(1);
  EXPECT_EQ(group->getInt("Match Case"), 1) << "stored only on close";
  finder.getValue("close")->setValueNotifying(1);
  EXPECT_EQ(group->getInt("Match Case"), 0);
  EXPECT_EQ(group->getInt("Match Whole Word"), 1);
}

TEST_F(FindControllerTest, OnlyASelectionShorterThanFiftyBytesIsTheFirstSearchText) {
  const std::string text(60, 'q');
  UTextEditorView* view = editor(text.c_str());
  struct Case {
    int32 length;
    const char* first; // null: the selection itself
  };
  const Case cases[] = {{49, nullptr}, {50, ""}, {0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    view->setSelection(0, c.length);
    UTextFindConroller finder(buffer, "selection");
    FString first;
    finder.getValue("findText")->toString(first);
    EXPECT_EQ(std::string(first.text()), c.first ? std::string(c.first) : text.substr(0, 49));
  }
}

// Real typing in the editor, then the find values: the next match is selected, a search
// from the text field moves the focus to the dialog's "Find Next" button, and after the
// last match the search starts again from the top where the platform's editor does so.
TEST_F(FindControllerTest, SearchesFindTypedTextAndWrapWhereThePlatformWraps) {
  UTextEditorView* view = editor("");
  ASSERT_TRUE(UController::get().setFocusView(view));
  runLoopFor(100);
  type("cat");
  windowtest::pressKey("Return");
  type("dog");
  windowtest::pressKey("Return");
  type("cat");
  ASSERT_TRUE(runLoopUntil([&] { return textOf(view) == "cat\ndog\ncat"; })) << textOf(view);
  // The dialog's window: a panel whose controller is the finder, holding the two controls.
  UTextFindConroller finder(buffer, "typed");
  auto* dialog = new UPanel(URect(600, 160, 900, 260), 0, "Find");
  dialog->setController(&finder);
  dialog->show();
  auto* next = new UTextButton(URect(10, 10, 90, 32), 0, finder.getValue("findNext"), "Find Next");
  dialog->addView(next);
  view->setCaret(0);
  finder.getValue("findText")->setTextNotifying("cat");
  int32 start = -1, end = -1;
  view->getSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  EXPECT_EQ(UController::get().getFocusView(), next);
  finder.getValue("findNext")->setValueNotifying(1);
  view->getSelection(start, end);
  EXPECT_EQ(start, 8);
  EXPECT_EQ(end, 11);
  finder.getValue("findNext")->setValueNotifying(0);
  if (controltest::editorFindWrapsAround()) {
    finder.getValue("findNext")->setValueNotifying(1);
    view->getSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 3);
  }
  EXPECT_EQ(compare(dialog, nullptr), 0);
  FMessage model("ModelCompare");
  model.setObject("Model", buffer, false);
  EXPECT_EQ(finder.handleMessage(model), 1);
  // "close" asks the dialog's window to close.
  finder.getValue("close")->setValueNotifying(1);
  EXPECT_TRUE(runLoopUntil([&] { return !UDesktop::get().findWindowByController(&finder); }));
}

// The window of a text stream's controller is named after the stream: "Untitled" for a
// stream without a file, the file's name, or the name it is given.
TEST_F(TextEditorHostsTest, TheStreamWindowIsNamedAfterItsStream) {
  auto* memory = new FMemoryStream;
  auto* controller = new UTextEditController(memory);
  memory->dropReference();
  auto* w = new UDocWindow(URect(160, 160, 560, 400), UWindow::kResizable, "before");
  w->setController(controller);
  UView* edit = controller->createEditView(w->getSizeRect());
  ASSERT_NE(edit, nullptr);
  w->addView(edit);
  shown(w);
  EXPECT_STREQ(w->titleString().text(), "Untitled") << "named before it opened";
  controller->updateTitle("named");
  EXPECT_STREQ(w->titleString().text(), "named");
  testsupport::TempFolder folder("stream");
  {
    auto* out = new FFileStream(FFileStream::kWrite);
    ASSERT_TRUE(out->openNative(folder.file("notes.txt").c_str(), true));
    const char text[] = "first\r\nsecond\rthird\n";
    ASSERT_EQ(out->write(text, sizeof text - 1), static_cast<int64>(sizeof text - 1));
    out->dropReference();
  }
  auto* path = new FNPath(folder.file("notes.txt").c_str(), FPath::kFile);
  FStream* file = gFileSystem->openStream(path, FFileStream::kRead, nullptr);
  path->dropReference();
  ASSERT_NE(file, nullptr);
  controller->setStream(file);
  file->dropReference();
  EXPECT_EQ(controller->getViewer()->getLineCount(), 3);
  EXPECT_STREQ(w->titleString().text(), "notes.txt");
  runLoopFor(100);
  windowtest::screenshot(w, "text_stream_window");
  w->close();
  runLoopFor(30);
  windows.clear();
  controller->dropReference();
}

// The string-list panel through the interface a component gets from the host classes.
TEST_F(TextEditorHostsTest, TheStringListPanelBehindItsInterface) {
  FHostClassInit::runPending();
  IStringListPanel* panel = nullptr;
  FUnknown* made = FHostClasses::createObject(IID_IStringListPanel);
  ASSERT_NE(made, nullptr);
  TUID id;
  IID_IStringListPanel.toTUID(id);
  ASSERT_EQ(made->queryInterface(id, reinterpret_cast<void**>(&panel)), kResultOk);
  made->release();
  EXPECT_EQ(panel->addString("early"), UStringListPanel::kUnexpected);
  EXPECT_EQ(panel->show(true), UStringListPanel::kUnexpected);
  EXPECT_EQ(panel->removeAll(), UStringListPanel::kUnexpected);
  EXPECT_EQ(panel->getCount(), 0);
  EXPECT_EQ(panel->open("Panel"), 0);
  EXPECT_EQ(panel->open("again"), 1) << "the first window stays";
  EXPECT_EQ(panel->addString("one"), 0);
  EXPECT_EQ(panel->addString("two"), 0);
  EXPECT_EQ(panel->getCount(), 2);
  auto* own = static_cast<UStringListPanel*>(panel);
  ASSERT_NE(own->getWindow(), nullptr);
  EXPECT_STREQ(own->getWindow()->titleString().text(), "Panel");
  const int32 margin = own->getWindow()->getScheme()->getMetric(UScheme::kMargin);
  const URect inside = own->getList()->getFrame();
  EXPECT_EQ(inside.left, margin);
  EXPECT_EQ(inside.top, margin);
  EXPECT_EQ(panel->show(true), 0);
  runLoopFor(100);
  windowtest::screenshot(own->getWindow(), "string_list_panel");
  EXPECT_EQ(panel->removeAll(), 0);
  EXPECT_EQ(panel->getCount(), 0);
  panel->release(); // closes the window
  runLoopFor(30);
}

// A template source of the test's: it learns the find template's text and builds a small
// view of the two controls bound to the controller's values.
class FindTemplates : public IDialogTemplates {
public:
  bool findTemplate(const char* name, UDialogTemplate&) override {
    return known && std::string(name) == UTextFindConroller::kTemplateName;
  }
  UView* createViewFromTemplate(const char* name, IController* controller, int32) override {
    UDialogTemplate found;
    if (!findTemplate(name, found)) return nullptr;
    auto* view = new UView(URect(0, 0, 320, 90), "Find");
    view->addView(
        new UTextButton(URect(230, 10, 310, 32), 0, controller->getValue("findNext"), "Find Next"));
    auto* field =
        new UTextEdit(URect(10, 10, 210, 30), 0, controller->getValue("findText"), nullptr, 0);
    field->setWantsFocus(true);
    view->addView(field);
    return view;
  }
  bool addDescriptionText(const char* text) override {
    added = text;
    known = true;
    return true;
  }
  bool known = false;
  std::string added;
};

TEST_F(FindControllerTest, TheDialogIsBuiltFromTheTemplateAsAChildOfItsOwner) {
  editor("text");
  UTextFindConroller finder(buffer, "dialog group");
  EXPECT_EQ(finder.showFindDialog(nullptr, nullptr), nullptr) << "no template source";
  FindTemplates templates;
  UDialogController::setTemplateSource(&templates);
  auto* owner = windows.front();
  UWindow* dialog = finder.showFindDialog(owner, nullptr);
  ASSERT_NE(dialog, nullptr);
  windows.push_back(dialog);
  EXPECT_EQ(templates.added, UTextFindConroller::kTemplate);
  EXPECT_NE(templates.added.find("name=\"FindTextDialog\" title=\"Find\""), std::string::npos);
  EXPECT_EQ(dialog->getOwner(), owner);
  EXPECT_STREQ(dialog->getStateName().text(), "dialog group");
  EXPECT_EQ(UDesktop::get().findWindowByController(&finder), dialog);
  // The field bound to "findText" has the focus.
  EXPECT_TRUE(runLoopUntil([&] {
    UView* f = dialog->getFocusView();
    auto* field = static_cast<UControl*>(CmObjectCast("UTextEdit", f));
    return field && field->getValue() == finder.getValue("findText");
  }));
  // A named template that the source does not know builds nothing.
  EXPECT_EQ(finder.showFindDialog(owner, "Another"), nullptr);
  dialog->close();
  runLoopFor(30);
  UDialogController::setTemplateSource(nullptr);
  windows.pop_back();
}
} // namespace
