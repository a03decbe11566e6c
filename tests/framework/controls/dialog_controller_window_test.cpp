// Dialogs built from templates by the dialog controller, and non-modal dialogs, on the test
// display: the dialog's size against the template's view and the scheme's metrics (margin
// 8, button height 22, button width 80), which buttons a template's "buttons" and "help"
// give, the default button, Return pressing it with real keys, the translator's restart
// notice shown by the alert, and a non-modal dialog's messages and activation.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FClassRegistry.h"
#include "FMessage.h"
#include "UController.h"
#include "UDesktop.h"
#include "UDialog.h"
#include "UDialogController.h"
#include "UDocWindow.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include "UStandardDialog.h"
#include "UTextButton.h"
#include "UTranslator.h"
#include "UValue.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <map>
#include <string>

using controltest::DialogDriver;
using controltest::kDialogButtonHeight;
using controltest::kDialogButtonWidth;
using controltest::kDialogMargin;

namespace {

// Templates of a test description: a root view of a size, with a push button tagged 7.
struct TestTemplate {
  int32 width, height;
  uint32 buttons;
  const char* help;
};

class TestTemplates : public IDialogTemplates {
public:
  std::map<std::string, TestTemplate> table;
  // The "title" and "style" of some templates.
  std::map<std::string, std::pair<std::string, int32>> titlesAndStyles;
  int32 lastOptions = -1;
  IController* lastController = nullptr;
  UScheme* schemeWhileBuilding = nullptr;
  bool findTemplate(const char* name, UDialogTemplate& out) override {
    auto it = table.find(name);
    if (it == table.end()) return false;
    out.buttons = it->second.buttons;
    out.help = it->second.help;
    auto attributes = titlesAndStyles.find(name);
    if (attributes != titlesAndStyles.end()) {
      out.title = attributes->second.first.c_str();
      out.style = attributes->second.second;
    }
    return true;
  }
  UView* createViewFromTemplate(const char* name, IController* controller, int32 options) override {
    auto it = table.find(name);
    if (it == table.end()) return nullptr;
    lastOptions = options;
    lastController = controller;
    schemeWhileBuilding = UScheme::getCurrent();
    auto* root = new UView(URect(0, 0, it->second.width, it->second.height), "root");
    auto* seven = new UTextButton(URect(4, 4, 64, 26), 0, nullptr, "Seven");
    seven->setTag(7);
    // Return goes to the default button, not to a focused one.
    seven->setWantsFocus(false);
    seven->setCommand(controller->getObject(), 7);
    root->addView(seven);
    return root;
  }
};

// Records what the running dialog looks like, and closes it on a button with a tag.
class RecordingController : public UDialogController {
public:
  RecordingController(const char* name, int32 defaultTag)
      : UDialogController(name, 5), defaultTag_(defaultTag) {}
  int32 getDefaultButtonTag() override { return defaultTag_; }
  void update(CmObject* changed, int32) override {
    auto* v = static_cast<UValue*>(CmObjectCast("UValue", changed));
    if (!v || !v->getValue()) return;
    pressed = v->getTag();
    closeDialog();
  }
  int32 pressed = 0;

private:
  int32 defaultTag_;
};

class DialogControllerTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    controltest::DialogTest::SetUp();
    templates_.table = {
        {"Plain", {200, 100, 0, ""}},
        {"Cancel only", {200, 100, UDialogTemplate::kCancel, ""}},
        {"OK and Cancel", {100, 40, UDialogTemplate::kOk | UDialogTemplate::kCancel, ""}},
        {"OK wide", {300, 60, UDialogTemplate::kOk, ""}},
        {"OK and help", {100, 40, UDialogTemplate::kOk, "Topic"}},
    };
    UDialogController::setTemplateSource(&templates_);
  }
  void TearDown() override {
    UDialogController::setTemplateSource(nullptr);
    controltest::DialogTest::TearDown();
  }
  TestTemplates templates_;
};

struct DialogLook {
  UPoint size;
  int32 buttons = 0;
  int32 defaultTag = 0;
  std::string title, stateName;
  bool controllerIsWindows = false;
};

// The dialog as it runs: its client size, its OK/Cancel buttons and the default button.
DialogLook look(UDialogController& controller) {
  DialogLook s;
  UModalDialog* d = controller.getDialog();
  if (!d) return s;
  s.size = d->getSize();
  for (int32 tag : {UDialogController::kOkTag, UDialogController::kCancelTag})
    if (UModalDialog::findControlWithTag(d, tag)) ++s.buttons;
  if (auto* c = static_cast<UControl*>(CmObjectCast("UControl", d->getDefaultButton())))
    s.defaultTag = c->getTag();
  s.title = d->titleString().text();
  s.stateName = d->getStateName().text();
  s.controllerIsWindows = d->getController() == &controller;
  return s;
}

TEST_F(DialogControllerTest, TemplateButtonsSizeTheDialog) {
  struct Case {
    const char* name;
    const char* templateName;
    int32 defaultTag;
    UPoint size;
    int32 buttons;
    int32 expectedDefault;
    const char* key; // null: the default button is clicked
    int32 pressed;
  };
  const Case cases[] = {
      // No button row: the template's size plus the margins.
      {"no buttons", "Plain", 1, UPoint(200 + 2 * kDialogMargin, 100 + 2 * kDialogMargin), 0, 0,
       "Escape", 0},
      // Cancel is added only together with OK, but the row is still made.
      {"cancel alone gives no buttons", "Cancel only", 1,
       UPoint(200 + 2 * kDialogMargin,
              100 + 2 * kDialogMargin + kDialogButtonHeight + 2 * kDialogMargin),
       0, 0, "Escape", 0},
      // Two buttons need 2 bw + 3 m = 184, wider than the view's 100 + 2 m.
      {"OK and Cancel widen the dialog", "OK and Cancel", 1,
       UPoint(2 * kDialogButtonWidth + 3 * kDialogMargin,
              40 + 2 * kDialogMargin + kDialogButtonHeight + 2 * kDialogMargin),
       2, 1, "Return", 1},
      // A help topic counts for the row's width even where no help system shows its button.
      {"help counts for the width", "OK and help", 1,
       UPoint(2 * kDialogButtonWidth + 3 * kDialogMargin,
              40 + 2 * kDialogMargin + kDialogButtonHeight + 2 * kDialogMargin),
       1, 1, "Return", 1},
      {"another default tag", "OK wide", 7,
       UPoint(300 + 2 * kDialogMargin,
              60 + 2 * kDialogMargin + kDialogButtonHeight + 2 * kDialogMargin),
       1, 7, nullptr, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingController controller(c.templateName, c.defaultTag);
    DialogLook seen;
    EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                       [&] {
                         seen = look(controller);
                         return true;
                       },
                       c.key ? DialogDriver::key(c.key) : DialogDriver::clickView([](UWindow* w) {
                         return static_cast<UModalDialog*>(w)->getDefaultButton();
                       })},
                      [&] { EXPECT_TRUE(controller.runDialog(0, "Shown")); }));
    EXPECT_EQ(seen.size, c.size);
    EXPECT_EQ(seen.buttons, c.buttons);
    EXPECT_EQ(seen.defaultTag, c.expectedDefault);
    EXPECT_EQ(seen.title, "Shown");
    EXPECT_EQ(seen.stateName, c.templateName);
    EXPECT_TRUE(seen.controllerIsWindows);
    EXPECT_EQ(templates_.lastOptions, 5);
    EXPECT_EQ(templates_.lastController, static_cast<IController*>(&controller));
    EXPECT_EQ(controller.pressed, c.pressed);
    EXPECT_EQ(controller.getDialog(), nullptr);
  }
}

TEST_F(DialogControllerTest, TitleDefaultsToTheTemplateName) {
  RecordingController controller("Plain", 1);
  DialogLook seen;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [&] {
                       seen = look(controller);
                       return true;
                     },
                     DialogDriver::key("Escape")},
                    [&] { controller.runDialog(0, nullptr); }));
  EXPECT_EQ(seen.title, "Plain");
}

// The template's views are built with the dialog scheme current, and the scheme current
// before is current again once the dialog is gone.
TEST_F(DialogControllerTest, TheViewsAreBuiltWithTheDialogSchemeCurrent) {
  auto* dialogScheme = new UScheme;
  auto* before = new UScheme;
  UModalDialog::setDialogScheme(dialogScheme);
  UScheme::setCurrent(before);
  RecordingController controller("Plain", 1);
  UScheme* whileRunning = nullptr;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [&] {
                       whileRunning = UScheme::getCurrent();
                       return true;
                     },
                     DialogDriver::key("Escape")},
                    [&] { controller.runDialog(0, nullptr); }));
  EXPECT_EQ(templates_.schemeWhileBuilding, dialogScheme);
  EXPECT_EQ(whileRunning, dialogScheme);
  EXPECT_EQ(UScheme::getCurrent(), before);
  UScheme::setCurrent(nullptr);
  UModalDialog::setDialogScheme(nullptr);
  dialogScheme->dropReference();
  before->dropReference();
}

// A sizable dialog cannot become smaller than its template's view.
TEST_F(DialogControllerTest, SizableDialogKeepsTheViewSizeAsMinimum) {
  RecordingController controller("Plain", 1);
  URect limits;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [&] {
                       controller.getDialog()->getSizeLimits(limits);
                       return true;
                     },
                     DialogDriver::key("Escape")},
                    [&] { controller.runDialog(UDialogController::kSizable, "Sizable"); }));
  EXPECT_EQ(limits.left, 200);
  EXPECT_EQ(limits.top, 100);
}

TEST_F(DialogControllerTest, MissingTemplatesShowNothing) {
  struct Case {
    const char* name;
    const char* templateName;
  };
  const Case cases[] = {{"no name", nullptr}, {"unknown template", "Nowhere"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDialogController controller(c.templateName, 0);
    EXPECT_FALSE(controller.runDialog(0, nullptr));
    EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
    UDialogTemplate info;
    EXPECT_FALSE(controller.getTemplate(info));
    EXPECT_EQ(controller.createView(), nullptr);
  }
}

// A standard dialog around a template's content: Cancel as the template's "buttons" say,
// the title and style given, else the template's, else the content's title; the answer is
// true without Cancel or when OK was chosen.
TEST_F(DialogControllerTest, AStandardDialogRunsATemplate) {
  templates_.titlesAndStyles["OK and Cancel"] = {"From the template", 0x1};
  struct Case {
    const char* name;
    const char* templateName;
    int32 style;
    const char* title;
    const char* key;
    bool answer;
    const char* shownTitle;
    bool sizable, withCancel;
  };
  const Case cases[] = {
      {"OK", "OK and Cancel", 0, nullptr, "Return", true, "From the template", true, true},
      {"Escape with Cancel", "OK and Cancel", 0, nullptr, "Escape", false, "From the template",
       true, true},
      {"the given title and style", "OK and Cancel", 0x8, "Given", "Return", true, "Given", false,
       true},
      {"Escape without Cancel", "Plain", 0, nullptr, "Escape", true, "root", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UDialogController controller(nullptr, 0);
    std::string shownTitle, stateName;
    uint32 styleFlags = 0;
    int32 buttons = 0, defaultTag = 0;
    bool answer = !c.answer;
    EXPECT_TRUE(drive(
        {DialogDriver::waitForDialog(),
         [&] {
           UWindow* w = UController::get().getFrontModalWindow();
           auto* d = static_cast<UModalDialog*>(CmObjectCast("UModalDialog", w));
           if (!d) return false;
           shownTitle = d->titleString().text();
           stateName = d->getStateName().text();
           styleFlags = d->getStyleFlags();
           for (int32 tag : {UDialogController::kOkTag, UDialogController::kCancelTag})
             if (UModalDialog::findControlWithTag(d, tag)) ++buttons;
           if (auto* b = static_cast<UControl*>(CmObjectCast("UControl", d->getDefaultButton())))
             defaultTag = b->getTag();
           return true;
         },
         DialogDriver::key(c.key)},
        [&] {
          answer = UStandardDialog::runTemplate(c.templateName, &controller, c.style, c.title,
                                                &templates_);
        }));
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(shownTitle, c.shownTitle);
    EXPECT_EQ(stateName, c.templateName);
    EXPECT_EQ((styleFlags & 0x1) != 0, c.sizable);
    EXPECT_EQ(buttons, c.withCancel ? 2 : 1);
    EXPECT_EQ(defaultTag, UDialogController::kOkTag);
    EXPECT_EQ(templates_.lastController, static_cast<IController*>(&controller));
  }
  UDialogController controller(nullptr, 0);
  EXPECT_FALSE(UStandardDialog::runTemplate("Nowhere", &controller, 0, nullptr, &templates_));
  EXPECT_FALSE(UStandardDialog::runTemplate(nullptr, &controller, 0, nullptr, &templates_));
  EXPECT_EQ(UController::get().getFrontModalWindow(), nullptr);
}

TEST_F(DialogControllerTest, ControllerAnswersItselfAndNoValues) {
  UDialogController controller("Plain", 0);
  IController* asController = &controller;
  EXPECT_EQ(asController->getObject(), &controller);
  EXPECT_EQ(asController->getValue("ok"), nullptr);
  EXPECT_EQ(controller.getDefaultButtonTag(), 1);
  EXPECT_FALSE(controller.closeDialog());
  EXPECT_TRUE(controller.isTypeOf("UDialogController"));
  EXPECT_TRUE(controller.isTypeOf("CmObject"));
}

// A copy has the template name and options of its original and a reference of its own; a
// class built on the controller is not copied as a bare one.
TEST_F(DialogControllerTest, ACopyKeepsTheTemplateNameAndOptions) {
  UDialogController controller("Plain", UDialogController::kSizable);
  CmObject* copy = controller.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->getClassName(), "UDialogController");
  auto* copied = static_cast<UDialogController*>(copy);
  EXPECT_STREQ(copied->getTemplateName(), "Plain");
  EXPECT_EQ(copied->getOptions(), UDialogController::kSizable);
  EXPECT_EQ(copied->getDialog(), nullptr);
  EXPECT_EQ(copy->getRefCount(), 1);
  copy->dropReference();
  class Derived : public UDialogController {
  public:
    const char* getClassName() const override { return "DerivedDialogController"; }
  };
  Derived derived;
  EXPECT_EQ(derived.clone(), nullptr);
}

TEST_F(DialogControllerTest, ClassesAreMadeByNameExceptTheChildWindow) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  struct Case {
    const char* name;
    const char* parent;
    bool creatable;
  };
  const Case cases[] = {{"UDialogController", "CmObject", true},
                        {"UDialog", "UWindow", true},
                        {"UChildWindow", "UWindow", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* o = registry->createObject(c.name);
    ASSERT_EQ(o != nullptr, c.creatable);
    if (!o) continue;
    EXPECT_STREQ(o->getClassName(), c.name);
    EXPECT_TRUE(o->isTypeOf(c.parent));
    o->dropReference();
  }
}

// The translator's restart notice after a language switch comes up as an alert with one OK.
TEST_F(DialogControllerTest, RestartNoticeIsShownByTheAlert) {
  controltest::ShownAlert shown;
  DialogDriver driver({[&] { return controltest::shownAlert(&shown); },
                       [&] {
                         const URect& f = shown.frames[0];
                         windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
                         return true;
                       }});
  driver.start();
  UTranslator::global().showMessage("Language", FLanguageSetting::kRestartMessage);
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(shown.text, FLanguageSetting::kRestartMessage);
  EXPECT_EQ(shown.buttons[0], "OK");
  EXPECT_EQ(shown.buttons[1], "");
}

// A message of another title (the dictionary's error box) brings up no alert.
TEST_F(DialogControllerTest, OtherTranslatorMessagesShowNoAlert) {
  UTranslator::global().showMessage("Translation Error", "An error occurred");
  controltest::ShownAlert shown;
  EXPECT_FALSE(controltest::shownAlert(&shown));
  EXPECT_EQ(UTranslator::global().getLastMessage(), "An error occurred");
}

// Counts the messages that reach it.
class RecordingWindow : public UDocWindow {
public:
  RecordingWindow() : UDocWindow(URect(60, 60, 300, 200), 0x70, "Owner") {}
  int32 handleMessage(FMessage& message) override {
    ids.push_back(message.getId());
    return 1;
  }
  std::vector<uint32> ids;
};

using controltest::NonModalDialogTest;

TEST_F(NonModalDialogTest, UnhandledMessagesGoToTheOwner) {
  struct Case {
    const char* name;
    uint32 id;
    bool withOwner;
    bool reachesOwner;
    int32 answer;
  };
  const Case cases[] = {
      {"a message the window does not take", FMessage::hashName("Custom"), true, true, 1},
      {"message 2005 stays with the dialog", UDialog::kLocalMessage, true, false, 0},
      {"without owner nobody takes it", FMessage::hashName("Custom"), false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = new RecordingWindow;
    auto* d = new UDialog(URect(120, 120, 320, 220), 0x70, "Dialog");
    if (c.withOwner) owner->addChildWindow(d);
    FMessage message(c.id);
    EXPECT_EQ(d->handleMessage(message), c.answer);
    EXPECT_EQ(!owner->ids.empty() && owner->ids.back() == c.id, c.reachesOwner);
    if (c.withOwner) owner->removeChildWindow(d);
    d->dropReference();
    owner->dropReference();
  }
}

TEST_F(NonModalDialogTest, StyleAndScheme) {
  auto* d = new UDialog(URect(120, 120, 320, 220), 0x70, "Dialog");
  EXPECT_EQ(d->getStyleFlags(), 0x40070u);
  EXPECT_TRUE(d->isTypeOf("UDialog"));
  EXPECT_TRUE(d->isTypeOf("UWindow"));
  EXPECT_EQ(d->getScheme(), UModalDialog::getDialogScheme());
  EXPECT_NE(d->getNativeHandle(), nullptr);
  EXPECT_TRUE(UDesktop::get().containsWindow(d));
  d->dropReference();
}

// The window system activating the back dialog brings it to the front of its plane with its
// focus view.
TEST_F(NonModalDialogTest, ActivationBringsTheDialogToTheFront) {
  auto* back = new UDialog(URect(100, 100, 300, 220), 0x70, "Back");
  auto* front = new UDialog(URect(400, 100, 600, 220), 0x70, "Front");
  auto* field = new UTextButton(URect(10, 10, 90, 32), 0, nullptr, "Here");
  back->addView(field);
  back->setFocusView(field);
  back->show();
  front->show();
  ASSERT_TRUE(windowtest::runLoopUntil([&] {
    return (back->getStateFlags() & UWindow::kPainted) &&
           (front->getStateFlags() & UWindow::kPainted);
  }));
  windowtest::activate(front);
  ASSERT_TRUE(windowtest::runLoopUntil(
      [&] { return UDesktop::get().getPlane4()->getFrontWindow() == front; }));
  // The window system alone activates it (the framework's own bringing to the front is
  // not used).
  windowtest::activateNatively(back);
  EXPECT_TRUE(windowtest::runLoopUntil([&] {
    return UDesktop::get().getPlane4()->getFrontWindow() == back &&
           UController::get().getFocusView() == field;
  }));
  front->close();
  back->close();
}
} // namespace
