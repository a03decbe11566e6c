// The framework's dialogs built by the UI wizard from their templates, on the test display
// with real input: the column chooser ("chooseColumnsDlg"), the find dialog
// ("FindTextDialog") and a standard dialog of a skin template with OK and Cancel. Their
// geometry is checked against the templates' figures and the dialog scheme's metrics
// (margin 8, button 80 by 22).
#include "DialogDriver.h"
#include "FNPath.h"
#include "FPreset.h"
#include "FPresetPool.h"
#include "FResourceArchive.h"
#include "IController.h"
#include "SkinTestFiles.h"
#include "TempFolder.h"
#include "UCursor.h"
#include "FDefaultPool.h"
#include "UColumnList.h"
#include "UColumnsController.h"
#include "UComboBox.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDialogController.h"
#include "UIWizard.h"
#include "UMatrixView.h"
#include "UModalDialog.h"
#include "UPopupSlider.h"
#include "UStringValue.h"
#include "UTextButton.h"
#include "UTextEdit.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorView.h"
#include "UTextEditorWindow.h"
#include "UTextFindConroller.h"
#include "WindowTestSupport.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using controltest::DialogDriver;

namespace {
using controltest::buttonTitled;
using controltest::findView;
constexpr int32 m = 8, bh = 22, bw = 80;

std::string frameText(const URect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.getWidth()) +
         "x" + std::to_string(r.getHeight());
}

// A view's frame in its window's coordinates.
URect inWindow(UView* v) {
  URect r = v->getSizeRect();
  v->localToWindow(r);
  return r;
}

DialogDriver::Step clickAt(std::function<UView*(UWindow*)> pick, int32 x = -1, int32 y = -1) {
  return [pick, x, y] {
    UWindow* w = DialogDriver::shownDialog();
    UView* v = w ? pick(w) : nullptr;
    if (!v) return false;
    UPoint p(x < 0 ? v->getWidth() / 2 : x, y < 0 ? v->getHeight() / 2 : y);
    v->localToScreen(p);
    windowtest::click(p.h, p.v);
    return true;
  };
}

// The desktop's window of the state name, or null.
UWindow* windowWithState(const char* name) {
  std::vector<UWindow*> windows;
  UDesktop::get().collectWindows(nullptr, windows);
  for (UWindow* w : windows)
    if (w->getStateName() == FString(name)) return w;
  return nullptr;
}

// The program's start-up hooks register the control classes ("combobox" among them).
class WizardDialogsTest : public controltest::InitializedDialogTest {
protected:
  void SetUp() override {
    controltest::InitializedDialogTest::SetUp();
    saved_ = UIWizard::setCurrent(&wizard_);
    UDialogController::setTemplateSource(UDialogController::getWizardTemplates());
  }
  void TearDown() override {
    UDialogController::setTemplateSource(nullptr);
    UIWizard::setCurrent(saved_);
    controltest::InitializedDialogTest::TearDown();
  }
  UIWizard wizard_;
  UIWizard* saved_ = nullptr;
};

// A node naming a cursor adds a cursor view over the view's frame before the view.
TEST_F(WizardDialogsTest, ACursorNodeAddsACursorViewBeforeTheView) {
  class Plain : public IController {
  public:
    UValue* getValue(const char*) override { return nullptr; }
  } controller;
  ASSERT_TRUE(wizard_.addDescriptionText(
      "<templates><template name=\"cursor\" size=\"0,0,100,100\"><view name=\"a\" "
      "cursor=\"cross\" size=\"4,4,20,20\"/></template></templates>"));
  UView* root = wizard_.createViewFromTemplate("cursor", &controller);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 2);
  EXPECT_TRUE(root->getSubview(0)->isA("UCursorView"));
  EXPECT_EQ(root->getSubview(0)->getFrame(), root->getSubview(1)->getFrame());
  root->dropReference();
  UCursor::releaseCache();
}

// A template opened as a document window is shown around the template, keeps itself until
// its user closes it, and goes then.
TEST_F(WizardDialogsTest, ATemplateOpenedAsAWindowStaysUntilItIsClosed) {
  class Plain : public IController {
  public:
    UValue* getValue(const char*) override { return nullptr; }
  } controller;
  ASSERT_TRUE(wizard_.addDescriptionText(
      "<templates><template name=\"opened\" title=\"Opened\" size=\"0,0,140,60\"><label "
      "name=\"\" title=\"shown\" size=\"10,10,100,20\"/></template></templates>"));
  ASSERT_TRUE(wizard_.openWindow("opened", &controller, 0, nullptr, 0));
  UWindow* shown = nullptr;
  auto find = [] { return windowWithState("opened"); };
  ASSERT_TRUE(windowtest::runLoopUntil([&] {
    shown = find();
    return shown && shown->isVisible() && (shown->getStateFlags() & UWindow::kPainted);
  }));
  EXPECT_EQ(shown->getSizeRect().getWidth(), 140);
  EXPECT_EQ(shown->getSizeRect().getHeight(), 60);
  windowtest::screenshot(shown, "wizard_opened_window");
  windowtest::closeBox(shown);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return find() == nullptr; }));
}

// A skin pack in a resource file, with a background picture and presets, loaded and one of
// its templates opened in a document window: the picture under the controls, the presets'
// names in the option menu.
TEST_F(WizardDialogsTest, ASkinPackFromAResourceFileShowsItsTemplateAndPresets) {
  skintest::PackFolder folder("wizard_pack_window");
  auto write = [&](const std::string& name, const std::string& text) { folder.write(name, text); };
  write("in/skin.xml",
        "<header><info name=\"Skin-Name\" value=\"Packed\"/></header>"
        "<resources><bitmap name=\"back\" path=\"back.bmp\"/>"
        "<preset name=\"Warm\" path=\"warm.xml\" data=\"PackWindow\"/>"
        "<preset name=\"Bright\" path=\"bright.xml\" data=\"PackWindow\"/></resources>"
        "<templates><template name=\"packWindow\" title=\"Packed skin\" background=\"back\">"
        "<label name=\"\" title=\"From a resource file\" size=\"10,10,160,20\"/>"
        "<optmenu name=\"preset\" size=\"10,40,120,22\"/></template></templates>");
  write("in/back.bmp", skintest::bmp(200, 90, 0x3366AA));
  write("in/warm.xml", skintest::presetFile("PackWindow", 1));
  write("in/bright.xml", skintest::presetFile("PackWindow", 2));
  FNPath pack;
  ASSERT_TRUE(folder.pack("pack.mrf", pack));
  FPresetList* list = FPresetPool::global().findList("PackWindow", kPoolPresetList);
  ASSERT_NE(list, nullptr);
  skintest::clearPresets(list);
  ASSERT_TRUE(wizard_.loadSkinFile(pack)) << wizard_.getErrorMessage().text();
  ASSERT_EQ(list->countPresets(), 2);

  class PresetController : public IController {
  public:
    ~PresetController() override { names->dropReference(); }
    UValue* getValue(const char* name) override {
      return std::string(name) == "preset" ? names : nullptr;
    }
    UStringListValue* names = new UStringListValue;
  } controller;
  for (int32 i = 0; i < list->countPresets(); ++i)
    controller.names->addString(list->getPresetName(i));
  controller.names->setValue(1);
  ASSERT_TRUE(wizard_.openWindow("packWindow", &controller, 0, nullptr, 0));
  UWindow* shown = nullptr;
  auto find = [] { return windowWithState("packWindow"); };
  ASSERT_TRUE(windowtest::runLoopUntil([&] {
    shown = find();
    return shown && shown->isVisible() && (shown->getStateFlags() & UWindow::kPainted);
  }));
  EXPECT_EQ(shown->getSizeRect().getWidth(), 200) << "the window takes the picture's size";
  EXPECT_EQ(shown->getSizeRect().getHeight(), 90);
  windowtest::runLoopFor(100);
  windowtest::screenshot(shown, "wizard_resource_file_pack");
  windowtest::closeBox(shown);
  ASSERT_TRUE(windowtest::runLoopUntil([&] { return find() == nullptr; }));
  skintest::clearPresets(list);
}

// The pop-up slider takes its layout from the skin's template of its orientation.
TEST_F(WizardDialogsTest, ThePopupSliderIsBuiltFromTheSkinsTemplate) {
  ASSERT_TRUE(wizard_.addDescriptionText(
      "<templates><template name=\"PopupSliderVertical\" size=\"0,0,30,200\">"
      "<slider name=\"popupSlider\" style=\"vertical\" size=\"5,5,20,190\"/></template>"
      "</templates>"));
  auto* value = new UIntValue(0, 100);
  for (int32 flags : {UPopupSlider::kVertical, 0}) {
    SCOPED_TRACE(flags);
    auto* popup = new UPopupSlider(value, flags);
    ASSERT_NE(popup->getSlider(), nullptr);
    if (flags) {
      EXPECT_EQ(popup->getSize(), UPoint(30, 200)) << "the template's size";
      EXPECT_EQ(frameText(popup->getSlider()->getFrame()), "5,5,20x190");
    } else {
      EXPECT_EQ(popup->getSize(), UPoint(150, 20)) << "no template: the plain layout";
    }
    EXPECT_EQ(static_cast<UControl*>(popup->getSlider())->getValue(), value);
    popup->dropReference();
  }
  value->dropReference();
}

// The chooser: the list of 200 by 300 beside the four move and show buttons, the width
// field of 40, OK and Cancel at the bottom right; a click on a row's check box and OK hide
// that column of the caller's list.
TEST_F(WizardDialogsTest, TheColumnChooserIsBuiltFromItsTemplateAndHidesAColumn) {
  for (int32 round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto* columns =
        new UColumnList(UColumnList::kMovable | UColumnList::kInteractive | UColumnList::kHideable);
    (void)columns->addColumn(40, "first");
    (void)columns->addColumn(50, "second");
    (void)columns->addColumn(30, "third");
    auto* controller = new UColumnsController(columns, false);
    std::string list, width, up, ok, cancel, size;
    bool okBeforeCancel = false, buttonsBelowList = false;
    const bool played = drive(
        {DialogDriver::waitForDialog(),
         [&] {
           UWindow* w = DialogDriver::shownDialog();
           UView* listView = findView(w, [](UView* v) { return v->isTypeOf("UMatrixView"); });
           UView* field = findView(w, [](UView* v) { return v->isTypeOf("UTextEdit"); });
           UView* upButton = buttonTitled(w, "Move Up");
           UView* okButton = buttonTitled(w, "OK");
           UView* cancelButton = buttonTitled(w, "Cancel");
           if (!listView || !field || !upButton || !okButton || !cancelButton) return false;
           list = frameText(listView->getFrame());
           width = std::to_string(field->getFrame().getWidth());
           up = std::to_string(upButton->getWidth()) + "x" + std::to_string(upButton->getHeight());
           ok = std::to_string(okButton->getWidth()) + "x" + std::to_string(okButton->getHeight());
           cancel = std::to_string(cancelButton->getWidth());
           okBeforeCancel = inWindow(okButton).top == inWindow(cancelButton).top &&
                            inWindow(okButton).right <= inWindow(cancelButton).left;
           buttonsBelowList = inWindow(okButton).top >= inWindow(listView).bottom;
           size = std::to_string(w->getWidth()) + "x" + std::to_string(w->getHeight());
           if (round == 0) windowtest::screenshot(w, "wizard_choose_columns");
           return true;
         },
         // The second row's check box (the first column of the row, 16 pixels a row).
         clickAt(
             [](UWindow* w) {
               return findView(w, [](UView* v) { return v->isTypeOf("UMatrixView"); });
             },
             10, 16 + 8),
         clickAt([](UWindow* w) { return buttonTitled(w, "OK"); })},
        [&] { EXPECT_TRUE(controller->runDialog()); });
    EXPECT_TRUE(played);
    EXPECT_EQ(list.substr(list.find(',', list.find(',') + 1) + 1), "200x300");
    EXPECT_EQ(width, "40");
    // The "equalsize" column gives the four buttons the widest one's width.
    EXPECT_EQ(up.substr(up.find('x')), "x" + std::to_string(bh));
    EXPECT_EQ(ok, std::to_string(bw) + "x" + std::to_string(bh));
    EXPECT_EQ(cancel, std::to_string(bw));
    EXPECT_TRUE(okBeforeCancel);
    EXPECT_TRUE(buttonsBelowList);
    EXPECT_FALSE(size.empty());
    EXPECT_TRUE(columns->columnAt(0)->isVisible());
    EXPECT_FALSE(columns->columnAt(1)->isVisible()) << "the clicked row's column is hidden";
    EXPECT_TRUE(columns->columnAt(2)->isVisible());
    controller->dropReference();
    columns->dropReference();
  }
}

// A skin template with "buttons" ok and cancel runs as a standard dialog: the template's
// view, then the button row (the dialog's size from the scheme's metrics); Escape cancels.
TEST_F(WizardDialogsTest, ASkinTemplateRunsAsAStandardDialog) {
  ASSERT_TRUE(wizard_.addDescriptionText(
      "<templates><template name=\"wizardStandard\" buttons=\"ok|cancel\" "
      "size=\"0,0,200,100\"><edit name=\"text\" size=\"10,10,150,20\"/>"
      "</template></templates>"));
  // Closes its dialog on a button (the base controller leaves that to its subclasses).
  class Closing : public UDialogController {
  public:
    Closing() : UDialogController("wizardStandard") {}
    void update(CmObject* changed, int32) override {
      auto* v = static_cast<UValue*>(CmObjectCast("UValue", changed));
      if (!v || !v->getValue()) return;
      pressed = v->getTag();
      closeDialog();
    }
    int32 pressed = 0;
  } controller;
  UPoint size;
  bool hasField = false;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [&] {
                       UWindow* w = DialogDriver::shownDialog();
                       size = w->getSize();
                       hasField = findView(w, [](UView* v) { return v->isTypeOf("UTextEdit"); });
                       windowtest::screenshot(w, "wizard_standard_dialog");
                       return true;
                     },
                     clickAt([](UWindow* w) {
                       return UModalDialog::findControlWithTag(w, UDialogController::kCancelTag);
                     })},
                    [&] { EXPECT_TRUE(controller.runDialog(0, "Standard")); }));
  EXPECT_EQ(size, UPoint(200 + 2 * m, 100 + 2 * m + bh + 2 * m));
  EXPECT_EQ(controller.pressed, UDialogController::kCancelTag);
  EXPECT_TRUE(hasField);
}

// The find dialog: a panel of 320 by 90 at 50,50 with the combo box over "findText", the
// two check boxes and the buttons at x 230, 80 wide, one button height high, "Close" 5
// pixels below "Find Next". Typed text and a click on "Find Next" search the editor's
// buffer and head the history; "Close" closes the panel.
TEST_F(WizardDialogsTest, TheFindDialogIsBuiltFromItsTemplateAndSearches) {
  auto* buffer = new UTextEditorBuffer;
  buffer->setText("one two three");
  auto* editor = new UTextEditorWindow(URect(160, 160, 560, 400), "find", buffer, 0, nullptr);
  editor->show();
  windowtest::runLoopFor(50);
  {
    UTextFindConroller finder(buffer, "wizard find test");
    UWindow* panel = finder.showFindDialog(editor, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(windowtest::runLoopUntil(
        [&] { return panel->isVisible() && (panel->getStateFlags() & UWindow::kPainted); }));
    EXPECT_EQ(panel->getSize(), UPoint(320, 90));
    UView* combo = findView(panel, [](UView* v) { return v->isTypeOf("UComboBox"); });
    UView* next = buttonTitled(panel, "Find Next");
    UView* close = buttonTitled(panel, "Close");
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(frameText(inWindow(combo)), "10,10,200x20");
    EXPECT_EQ(frameText(inWindow(next)), "230,10," + std::to_string(bw) + "x" + std::to_string(bh));
    EXPECT_EQ(frameText(inWindow(close)), "230," + std::to_string(10 + bh + 5) + "," +
                                              std::to_string(bw) + "x" + std::to_string(bh));
    std::vector<std::string> boxes;
    findView(panel, [&](UView* v) {
      if (v->isTypeOf("UCheckBoxBase")) boxes.push_back(frameText(inWindow(v)).substr(0, 5));
      return false;
    });
    EXPECT_EQ(boxes, (std::vector<std::string>{"10,40", "10,60"}));
    windowtest::runLoopFor(200);
    windowtest::screenshot(panel, "wizard_find_dialog");
    // Real input: the field, the text, Find Next.
    windowtest::activate(panel);
    UPoint p(20, 10);
    combo->localToScreen(p);
    windowtest::click(p.h, p.v);
    windowtest::runLoopFor(50);
    for (char c : std::string("two")) windowtest::typeKey(c);
    windowtest::runLoopFor(50);
    UPoint q(next->getWidth() / 2, next->getHeight() / 2);
    next->localToScreen(q);
    windowtest::click(q.h, q.v);
    auto* history = static_cast<UStringListValue*>(finder.getValue("history"));
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(windowtest::runLoopUntil([&] {
      return history->countStrings() > 0 && std::string(history->getString(0)) == "two";
    }));
    int32 start = 0, end = 0;
    editor->getEditorView()->getSelection(start, end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 7);
    UPoint r(close->getWidth() / 2, close->getHeight() / 2);
    close->localToScreen(r);
    windowtest::click(r.h, r.v);
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return UDesktop::get().findWindowByController(&finder) == nullptr; }));
  }
  editor->close();
  windowtest::runLoopFor(30);
  buffer->dropReference();
}

// The find panel as a host leaves it: its owner window closed first, open and closed again
// and again; the panel goes with its owner and the controller outlives neither.
TEST_F(WizardDialogsTest, TheFindPanelGoesWithItsOwnerWindow) {
  auto* buffer = new UTextEditorBuffer;
  buffer->setText("one two three");
  for (int32 round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    auto* editor = new UTextEditorWindow(URect(160, 160, 560, 400), "find", buffer, 0, nullptr);
    editor->show();
    windowtest::runLoopFor(30);
    UTextFindConroller finder(buffer, "wizard owner test");
    UWindow* panel = finder.showFindDialog(editor, nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(windowtest::runLoopUntil([&] { return panel->isVisible(); }));
    editor->close();
    EXPECT_TRUE(windowtest::runLoopUntil(
        [&] { return UDesktop::get().findWindowByController(&finder) == nullptr; }));
    windowtest::runLoopFor(30);
  }
  buffer->dropReference();
}
} // namespace
