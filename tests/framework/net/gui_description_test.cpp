// The UI description a component gets from the host, on the test display: made by its host
// classes, loading skins without touching the application scheme, building views, host
// views, dialogs, document windows and panels from its own templates, and closing the
// windows it opened when it goes. Also the view builder's node types whose classes are in
// the network library: links and tables bound to a component's matrix value.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FFileStream.h"
#include "FHostClassEntry.h"
#include "FInitializer.h"
#include "FNPath.h"
#include "FResourceArchive.h"
#include "FTagNode.h"
#include "IController.h"
#include "IPlugController.h"
#include "IPlugView.h"
#include "IWindow.h"
#include "TempFolder.h"
#include "TestScriptEngine.h"
#include "UBaseView.h"
#include "UColumnList.h"
#include "UControl.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UGuiDescription.h"
#include "UIDescription.h"
#include "UIEventCollection.h"
#include "UIScriptContext.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "ULinkView.h"
#include "UMatrixClient.h"
#include "UMatrixValue.h"
#include "UMatrixView.h"
#include "UPlugView.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UValue.h"
#include "UView.h"
#include "WindowTestSupport.h"
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using controltest::DialogDriver;
using windowtest::runLoopUntil;

namespace {
const char* const kTemplates = R"(<templates>
  <template name="limited" title="Limited" size="0,0,150,60" sizelimit="120,40,300,200">
    <label name="" title="kept" size="10,10,120,20"/>
  </template>
  <template name="stretchy" title="Stretchy" size="0,0,150,60" style="sizable">
    <label name="" title="wide" size="10,10,120,20"/>
  </template>
  <template name="box" title="Box" size="0,0,160,70">
    <label name="" title="inside" size="10,10,120,20"/>
    <button name="" title="Press" size="10,36,80,22"/>
  </template>
</templates>)";

class GuiDescriptionTest : public controltest::DialogTest {
protected:
  static void SetUpTestSuite() {
    controltest::DialogTest::SetUpTestSuite();
    if (!FInitializer::isInitialized()) {
      ASSERT_TRUE(FInitializer::runAll());
    }
    FHostClassInit::runPending();
  }
  // A description from its host class, with the test's templates.
  UGuiDescription* make() {
    FUnknown* made = FHostClasses::createObject(IID_IGuiDescription2);
    EXPECT_NE(made, nullptr);
    void* face = nullptr;
    EXPECT_EQ(made->queryInterface(IID_IGuiDescription.data(), &face), kResultOk);
    made->release();
    auto* description = static_cast<UGuiDescription*>(static_cast<IGuiDescription*>(face));
    EXPECT_EQ(description->addDescriptionText(kTemplates), kResultOk);
    return description;
  }
  // Compares addresses only: the window may be gone.
  static bool onDesktop(UWindow* window) {
    std::vector<UWindow*> windows;
    UDesktop::get().collectWindows(nullptr, windows);
    for (UWindow* w : windows)
      if (w == window) return true;
    return false;
  }
  static bool painted(UWindow* w) {
    return w->isVisible() && (w->getStateFlags() & UWindow::kPainted) != 0;
  }
};
} // namespace

// Either interface id makes a new description; the zero id answers its own wizard with a
// reference of the caller's, and the description's count stays as it was.
TEST_F(GuiDescriptionTest, TheHostClassesMakeDescriptionsAndTheZeroIdAnswersTheirWizard) {
  FUnknown* first = FHostClasses::createObject(IID_IGuiDescription);
  FUnknown* second = FHostClasses::createObject(IID_IGuiDescription2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  void* answer = nullptr;
  auto* own = static_cast<UGuiDescription*>(static_cast<IGuiDescription*>(first));
  const int32 before = own->getRefCount();
  const int32 wizardBefore = own->getWizard()->getRefCount();
  ASSERT_EQ(first->queryInterface(IID_CmObject.data(), &answer), kResultOk);
  EXPECT_EQ(answer, own->getWizard());
  EXPECT_EQ(own->getRefCount(), before);
  EXPECT_EQ(own->getWizard()->getRefCount(), wizardBefore + 1);
  own->getWizard()->dropReference();
  CmObject* otherWizard = nullptr;
  ASSERT_EQ(second->queryInterface(IID_CmObject.data(), reinterpret_cast<void**>(&otherWizard)),
            kResultOk);
  EXPECT_NE(otherWizard, own->getWizard());
  otherWizard->dropReference();
  // Neither wizard became the program's current one.
  EXPECT_NE(UIWizard::getCurrent(), own->getWizard());
  first->release();
  second->release();
}

// A path object that is not a framework path is a bad argument; a skin folder loads into
// the description's own wizard with the application scheme left as it was and the skin
// option word restored; a skin that does not parse shows the validation alert and fails.
TEST_F(GuiDescriptionTest, SkinsLoadIntoTheOwnWizardWithoutTouchingTheApplicationScheme) {
  UGuiDescription* description = make();
  CmObject notAPath;
  EXPECT_EQ(description->loadSkin(&notAPath), kInvalidArgument);
  EXPECT_EQ(description->loadSkin(nullptr), kInvalidArgument);

  testsupport::TempFolder folder("gui_description_skin");
  {
    std::ofstream skin(folder.file("skin.xml"));
    skin << "<scheme><color name=\"buttonface\" value=\"#123456\"/></scheme>"
            "<templates><template name=\"fromSkin\" size=\"0,0,50,40\"/></templates>";
  }
  const uint32 face = UScheme::getDefault()->getColor(0).getRGB();
  const int32 options = skinOptions;
  FNPath path(folder.folderText().c_str(), FPath::kFolder);
  EXPECT_EQ(description->loadSkin(&path), kResultOk);
  EXPECT_EQ(skinOptions, options);
  EXPECT_EQ(UScheme::getDefault()->getColor(0).getRGB(), face);
  EXPECT_NE(description->getWizard()->getDescription()->findTemplate("fromSkin"), nullptr);
  // The program's description does not have it.
  UIWizard* global = UIWizard::peekInstance();
  EXPECT_TRUE(!global || !global->peekDescription() ||
              !global->peekDescription()->findTemplate("fromSkin"));

  {
    std::ofstream broken(folder.file("skin.xml"));
    broken << "<templates><template name=\"x\"></templates>";
  }
  tresult result = kResultOk;
  controltest::ShownAlert shown;
  EXPECT_TRUE(drive({[&] { return controltest::shownAlert(&shown); },
                     [&] {
                       const URect& f = shown.frames[0];
                       if (f.isEmpty()) return false;
                       windowtest::screenshotScreen(
                           URect(f.left - 420, f.top - 160, f.right + 40, f.bottom + 20),
                           "gui_description_validation");
                       windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
                       return true;
                     }},
                    [&] { result = description->loadSkin(&path); }));
  EXPECT_EQ(shown.text.rfind("Skin validation failed: ", 0), 0u) << shown.text;
  EXPECT_EQ(result, kResultFalse);
  EXPECT_EQ(skinOptions, options);
  description->release();
}

// A skin held in a resource archive loads with its "skin.xml"; bytes that are no archive
// fail with the wizard's message and keep the description.
TEST_F(GuiDescriptionTest, ASkinLoadsFromAResourceArchive) {
  testsupport::TempFolder folder("gui_description_archive");
  std::filesystem::create_directories(folder.at("in"));
  std::ofstream(folder.at("in/skin.xml"))
      << "<templates><template name=\"archived\" size=\"0,0,30,20\"/></templates>";
  std::ofstream(folder.at("junk.bin")) << "not an archive";
  FNPath target(folder.file("skin.mrf").c_str(), FPath::kFile);
  FNPath source(folder.text("in").c_str(), FPath::kFolder);
  {
    FResourceArchive archive(&target);
    ASSERT_TRUE(archive.createFromFolder(&source, 0, nullptr));
  }
  UIWizard wizard;
  auto open = [&](const char* name) {
    auto* stream = new FFileStream(FFileStream::kRead);
    EXPECT_TRUE(stream->openNative(folder.file(name).c_str(), false));
    return stream;
  };
  FFileStream* stream = open("skin.mrf");
  ASSERT_TRUE(wizard.loadSkinArchive(stream));
  stream->release();
  FTemplateNode* archived = wizard.getDescription()->findTemplate("archived");
  ASSERT_NE(archived, nullptr);
  FFileStream* junk = open("junk.bin");
  EXPECT_FALSE(wizard.loadSkinArchive(junk));
  junk->release();
  EXPECT_EQ(wizard.getErrorMessage(), FString("Invalid Skin File!"));
  EXPECT_EQ(wizard.getDescription()->findTemplate("archived"), archived);
  EXPECT_FALSE(wizard.loadSkinArchive(static_cast<UResource*>(nullptr)));
}

// A view of a template (the caller owns it), the same wrapped as a plug-in view of the
// template's size, and nothing for a template that does not exist.
TEST_F(GuiDescriptionTest, ViewsAndHostViewsAreBuiltFromTheTemplates) {
  UGuiDescription* description = make();
  void* made = nullptr;
  ASSERT_EQ(description->createView("box", nullptr, &made), kResultOk);
  auto* view = static_cast<UView*>(made);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getWidth(), 160);
  EXPECT_EQ(view->getHeight(), 70);
  EXPECT_EQ(view->countSubviews(), 2);
  view->dropReference();

  made = reinterpret_cast<void*>(1);
  EXPECT_EQ(description->createView("missing", nullptr, &made), kResultFalse);
  EXPECT_EQ(made, nullptr);

  FUnknown* host = nullptr;
  ASSERT_EQ(description->createHostView("box", nullptr, &host), kResultOk);
  ASSERT_NE(host, nullptr);
  void* face = nullptr;
  ASSERT_EQ(host->queryInterface(IID_IPlugView2.data(), &face), kResultOk);
  static_cast<IPlugView2*>(face)->release();
  auto* hostView = static_cast<UHostPlugView*>(CmObjectFromUnknown(host, "UHostPlugView"));
  ASSERT_NE(hostView, nullptr);
  EXPECT_EQ(hostView->getView()->getWidth(), 160);
  EXPECT_EQ(hostView->getView()->getHeight(), 70);
  EXPECT_EQ(hostView->getView()->getRefCount(), 1); // the host view's only
  host->release();
  host = reinterpret_cast<FUnknown*>(1);
  EXPECT_EQ(description->createHostView("missing", nullptr, &host), kResultFalse);
  EXPECT_EQ(host, nullptr);
  description->release();
}

// A fresh description has no bitmaps: getBitmap makes its empty description and fails.
TEST_F(GuiDescriptionTest, AMissingBitmapFailsWithNull) {
  FUnknown* made = FHostClasses::createObject(IID_IGuiDescription);
  auto* description = static_cast<UGuiDescription*>(static_cast<IGuiDescription*>(made));
  EXPECT_EQ(description->getWizard()->peekDescription(), nullptr);
  FUnknown* bitmap = reinterpret_cast<FUnknown*>(1);
  EXPECT_EQ(description->getBitmap("none", &bitmap), kResultFalse);
  EXPECT_EQ(bitmap, nullptr);
  EXPECT_NE(description->getWizard()->peekDescription(), nullptr);
  EXPECT_EQ(description->getBitmap("none", nullptr), kInvalidArgument);
  description->release();
}

// The template as a modal dialog: shown with its own views, closed by the user.
TEST_F(GuiDescriptionTest, ADialogRunsFromATemplate) {
  UGuiDescription* description = make();
  tresult result = kResultFalse;
  bool hasLabel = false;
  EXPECT_TRUE(drive({DialogDriver::waitForDialog(),
                     [&] {
                       UWindow* w = DialogDriver::shownDialog();
                       hasLabel =
                           w->countSubviews() == 1 && w->getLastSubview()->countSubviews() == 2;
                       windowtest::screenshot(w, "gui_description_dialog");
                       return true;
                     },
                     [] {
                       UWindow* w = DialogDriver::shownDialog();
                       if (w) windowtest::closeBox(w);
                       return w != nullptr;
                     }},
                    [&] { result = description->runDialog("box", nullptr); }));
  EXPECT_EQ(result, kResultOk);
  EXPECT_TRUE(hasLabel);
  EXPECT_EQ(description->runDialog("missing", nullptr), kResultFalse);
  description->release();
}

// Two panels and a document window: each is shown around its template with the window
// state stored under the template's name and answered as an IWindow; one closed by the
// user leaves the list, and the description's end closes the others. Many rounds.
TEST_F(GuiDescriptionTest, WindowsItOpenedCloseWithItAndWindowsClosedFirstLeaveItsList) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    UGuiDescription* description = make();
    // Each is looked at alone, before the next one covers it.
    FUnknown* faces[3] = {};
    const char* const shots[3] = {"gui_description_window", "gui_description_panel", nullptr};
    for (int i = 0; i < 3; ++i) {
      const tresult opened = i == 0 ? description->openDocumentWindow("box", nullptr, &faces[i])
                                    : description->openPanel("box", nullptr, &faces[i]);
      ASSERT_EQ(opened, kResultOk);
      ASSERT_EQ(description->countWindows(), i + 1);
      UWindow* w = description->windowAt(i);
      ASSERT_TRUE(runLoopUntil([&] { return painted(w); }));
      if (round == 0 && shots[i]) {
        windowtest::runLoopFor(50);
        windowtest::screenshot(w, shots[i]);
      }
    }
    UWindow* windows[3] = {description->windowAt(0), description->windowAt(1),
                           description->windowAt(2)};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(faces[i], windows[i]->getWindowInterface());
      EXPECT_EQ(windows[i]->getStateName(), FString("box"));
      EXPECT_EQ(windows[i]->getSizeRect().getWidth(), 160);
      EXPECT_EQ(windows[i]->getSizeRect().getHeight(), 70);
    }
    EXPECT_TRUE(windows[0]->isTypeOf("UDocWindow"));
    EXPECT_TRUE(windows[1]->isTypeOf("UPanel"));
    EXPECT_TRUE(windows[2]->isTypeOf("UPanel"));
    FUnknown* none = reinterpret_cast<FUnknown*>(1);
    EXPECT_EQ(description->openPanel("missing", nullptr, &none), kResultFalse);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(description->countWindows(), 3);

    // The user closes the document window first.
    windowtest::closeBox(windows[0]);
    ASSERT_TRUE(runLoopUntil([&] { return description->countWindows() == 2; }));
    EXPECT_FALSE(onDesktop(windows[0]));
    EXPECT_TRUE(onDesktop(windows[1]));
    description->release();
    windowtest::runLoopFor(20);
    EXPECT_FALSE(onDesktop(windows[1]));
    EXPECT_FALSE(onDesktop(windows[2]));
  }
}

// The template's root is put into the window itself: the window takes the template's style
// (resizable only when the template says "sizable") and its size limits, and the root's
// controller, and the root knows itself windowized in the window's kind.
TEST_F(GuiDescriptionTest, AWindowTakesItsTemplatesStyleAndSizeLimits) {
  UGuiDescription* description = make();
  struct Case {
    const char* name;
    bool panel;
    bool resizable;
    URect limits;
  };
  const Case cases[] = {{"limited", false, false, URect(120, 40, 300, 200)},
                        {"stretchy", true, true, URect(80, 20, 10000, 10000)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32 before = description->countWindows();
    const tresult opened = c.panel ? description->openPanel(c.name, nullptr, nullptr)
                                   : description->openDocumentWindow(c.name, nullptr, nullptr);
    ASSERT_EQ(opened, kResultOk);
    ASSERT_EQ(description->countWindows(), before + 1);
    UWindow* w = description->windowAt(before);
    ASSERT_TRUE(runLoopUntil([&] { return painted(w); }));
    windowtest::screenshot(w, (std::string("gui_description_") + c.name).c_str());
    EXPECT_EQ(w->isTypeOf("UPanel"), c.panel);
    EXPECT_EQ((w->getStyle() & UWindow::kResizable) != 0, c.resizable);
    URect limits;
    w->getSizeLimits(limits);
    EXPECT_EQ(limits, c.limits);
    EXPECT_EQ(w->getStateName(), FString(c.name));
    ASSERT_EQ(w->countSubviews(), 1);
    UView* root = w->getSubview(0);
    ASSERT_TRUE(root->isTypeOf("UBaseView"));
    EXPECT_EQ(w->getSizeRect().getWidth(), 150);
    EXPECT_EQ(w->getSizeRect().getHeight(), 60);
    EXPECT_NE(w->getController(), nullptr);
    EXPECT_EQ(w->getController(), static_cast<UBaseView*>(root)->getController());
    EXPECT_EQ(static_cast<UBaseView*>(root)->getMode(), c.panel ? 2 : 1);
  }
  description->release();
  windowtest::runLoopFor(20);
}

namespace {
// A component whose one parameter, "power", is a framework value.
class PowerComponent : public IPlugController {
public:
  tresult queryInterface(const TUID iid, void** obj) override {
    if (!IID_IPlugController.equals(iid)) {
      *obj = nullptr;
      return kNoInterface;
    }
    *obj = static_cast<IPlugController*>(this);
    return kResultOk;
  }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult getParameter(const char* name, FUnknown** parameter) override {
    *parameter = nullptr;
    if (std::strcmp(name, "power") != 0) return kResultFalse;
    power.addReference();
    *parameter = &power;
    return kResultOk;
  }
  tresult parameterChanged(FUnknown*) override { return kResultOk; }
  UIntValue power{0, 1};
};
} // namespace

// A panel of the component's template is bound to its parameters: its check box is the
// component's "power" value, and a real click on it turns the value on.
TEST_F(GuiDescriptionTest, APanelIsBoundToTheComponentsParameters) {
  UGuiDescription* description = make();
  ASSERT_EQ(description->addDescriptionText(
                "<templates><template name=\"power\" size=\"0,0,120,40\"><checkbox "
                "name=\"power\" title=\"Power\" size=\"10,10,90,16\"/></template></templates>"),
            kResultOk);
  PowerComponent component;
  ASSERT_EQ(description->openPanel("power", &component, nullptr), kResultOk);
  ASSERT_EQ(description->countWindows(), 1);
  UWindow* panel = description->windowAt(0);
  ASSERT_TRUE(runLoopUntil([&] { return painted(panel); }));
  UView* root = panel->getSubview(0);
  ASSERT_EQ(root->countSubviews(), 1);
  auto* box = static_cast<UControl*>(CmObjectCast("UControl", root->getSubview(0)));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getValue(), &component.power);
  windowtest::screenshot(panel, "gui_description_bound_panel");
  UPoint p(6, box->getHeight() / 2);
  box->localToScreen(p);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return component.power.getValue() == 1; }));
  description->release();
  windowtest::runLoopFor(20);
  EXPECT_EQ(component.power.getRefCount(), 1);
}

namespace {
// A controller over named values of the test.
class NodeController : public IController {
public:
  ~NodeController() override {
    for (auto& v : values) v.second->dropReference();
  }
  UValue* getValue(const char* name) override {
    auto it = values.find(name);
    return it == values.end() ? nullptr : it->second;
  }
  bool testCondition(const char*) override { return false; }
  IController* getController(const char*) override { return nullptr; }
  std::map<std::string, UValue*> values;
};

// A component's rows: the name column's texts.
class RowSource : public IMatrixSource {
public:
  tresult queryInterface(const TUID, void**) override { return kNoInterface; }
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult getText(int32 row, const char* column, char* text) override {
    if (std::strcmp(column, "name") != 0 || row < 0 || row > 2) return kResultFalse;
    const char* const names[] = {"alpha", "beta", "gamma"};
    std::strncpy(text, names[row], kMatrixTextSize);
    return kResultOk;
  }
  tresult setText(int32, const char*, const char*) override { return kResultOk; }
  tresult getValue(int32, const char*, uint8* value) override {
    *value = 0;
    return kResultOk;
  }
  tresult setValue(int32, const char*, uint8) override { return kResultOk; }
};

class NodeViewTest : public GuiDescriptionTest {
protected:
  void SetUp() override {
    GuiDescriptionTest::SetUp();
    saved_ = UIWizard::setCurrent(&wizard);
  }
  void TearDown() override {
    UIWizard::setCurrent(saved_);
    GuiDescriptionTest::TearDown();
  }
  UView* build(const std::string& body) {
    const std::string name = "t" + std::to_string(++built_);
    const std::string text = "<templates><template name=\"" + name + "\" size=\"0,0,300,140\">" +
                             body + "</template></templates>";
    EXPECT_TRUE(wizard.addDescriptionText(text.c_str())) << wizard.getErrorMessage().text();
    UView* root = wizard.createViewFromTemplate(name.c_str(), &controller);
    EXPECT_NE(root, nullptr);
    return root;
  }
  UIWizard wizard;
  UIWizard* saved_ = nullptr;
  int built_ = 0;
  RowSource source; // outlives the controller's values
  NodeController controller;
};
} // namespace

// A link's target is its "href" or the text of the value of its name; "%url" as the title
// shows the target; without a title the link is a plain link view.
TEST_F(NodeViewTest, LinksTakeTheirTargetFromHrefOrTheValue) {
  controller.values["site"] = new UStringValue("http://127.0.0.1/from-value");
  struct Case {
    const char* node;
    const char* url;
    const char* shown; // the inner label's title, null: no inner view
  } const cases[] = {
      {R"(<a href="http://127.0.0.1/a" title="Home" size="0,0,80,16"/>)", "http://127.0.0.1/a",
       "Home"},
      {R"(<a name="site" href="http://127.0.0.1/b" title="%url" size="0,0,200,16"/>)",
       "http://127.0.0.1/from-value", "http://127.0.0.1/from-value"},
      {R"(<a href="http://127.0.0.1/c" size="0,0,80,16"/>)", "http://127.0.0.1/c", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    UView* root = build(c.node);
    ASSERT_EQ(root->countSubviews(), 1);
    auto* link = static_cast<ULinkView*>(CmObjectCast("ULinkView", root->getLastSubview()));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getUrl(), FString(c.url));
    if (c.shown) {
      ASSERT_NE(link->getInnerView(), nullptr);
      EXPECT_EQ(link->getInnerView()->titleString(), FString(c.shown));
    } else {
      EXPECT_EQ(link->getInnerView(), nullptr);
    }
    root->dropReference();
  }
}

// A table bound to a matrix value: its first "columns" gives the column list and the
// value's column definitions (later ones are ignored); rows show the component's texts,
// and a real click on a row selects it in the value. Bound to another value it is nothing.
TEST_F(NodeViewTest, ATableIsBuiltOverTheMatrixValueOfItsName) {
  auto* value = new UMatrixValue;
  value->setSource(&source);
  value->setRowCount(3);
  controller.values["rows"] = value;
  controller.values["text"] = new UStringValue("x");
  UView* root = build(R"(
    <matrix name="rows" size="10,10,260,100" style="vlines|select|exclusive">
      <columns name="cols" style="move|size">
        <column name="name" title="Name" width="120" minwidth="20" style="text|edit"/>
        <column name="on" title="On" width="30" just="center" style="checkmark"/>
      </columns>
      <columns name="later"><column name="ignored" title="No" width="40"/></columns>
    </matrix>
    <matrix name="text" size="0,120,100,20"/>)");
  ASSERT_EQ(root->countSubviews(), 1); // the table over a string value is nothing
  auto* table = static_cast<UMatrixView*>(CmObjectCast("UMatrixView", root->getLastSubview()));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getFrame(), URect(10, 10, 270, 110));
  EXPECT_EQ(table->getMatrixDef(), value->getDefinition());
  UColumnList* columns = table->getColumnList();
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->getCount(), 2);
  EXPECT_EQ(columns->columnAt(0)->getWidth(), 120);
  EXPECT_EQ(columns->columnAt(0)->getTitle(), FString("Name"));
  EXPECT_EQ(columns->columnAt(0)->getMinimumWidth(), 20);
  EXPECT_EQ(columns->columnAt(1)->getWidth(), 30);
  UPlugMatrixDef* def = value->getDefinition();
  ASSERT_EQ(def->countColumns(), 2);
  EXPECT_EQ(def->columnAt(0)->getName(), FString("name"));
  EXPECT_EQ(def->columnAt(0)->getFlags(), UPlugColDef::kText | UPlugColDef::kEditable);
  EXPECT_EQ(def->columnAt(1)->getKind(), UPlugColDef::kCheckMark);
  EXPECT_EQ(def->columnAt(1)->getAlignment(), 0);
  EXPECT_EQ(value->getRowCount(), 3);

  auto* window = new UDocWindow(URect(100, 100, 400, 260), 0, "table node");
  UIWizard::embedInWindow(root, window, 0);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return painted(window); }));
  windowtest::runLoopFor(50);
  windowtest::screenshot(window, "gui_description_table_node");
  URect cell;
  ASSERT_TRUE(table->getCellRect(0, 1, cell));
  UPoint p((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
  table->getMatrixClient()->localToScreen(p);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return value->getSelectedRow() == 1; }));
  EXPECT_TRUE(value->isRowSelected(1));
  EXPECT_FALSE(value->isRowSelected(0));
  window->close();
}

// Skin scripts compile in the script context on first use: a "graphics" node draws by its
// script, and a switch's "script:" and "inline:" events run their scripts with the switch
// as their view. Without a script context none of them is made, and the skin still builds.
TEST_F(NodeViewTest, SkinScriptsDrawGraphicsViewsAndRunOnSwitchEvents) {
  ASSERT_TRUE(
      wizard.addDescriptionText("<scripts><script name=\"paint\">view.title = \"painted\"</script>"
                                "<script name=\"over\">view.title = \"over\"</script></scripts>"))
      << wizard.getErrorMessage().text();
  const std::string body =
      "<graphics script=\"paint\" size=\"0,0,40,40\"/>"
      "<switch name=\"\" style=\"onoff\" size=\"50,0,90,20\" onMouseover=\"script:over\" "
      "onMousedown=\"inline:view.title = &quot;down&quot;\" onMouseup=\"script:missing\" "
      "onSwitchon=\"inline:fail 7 no\"/>";
  UIEventCollection& events = UIEventCollection::get();
  {
    UView* root = build(body);
    ASSERT_EQ(root->countSubviews(), 1) << "no graphics view without a script context";
    for (int32 i = 0; i < UIEventEntry::kEventCount; ++i)
      EXPECT_EQ(events.getHandler(root->getSubview(0), i), nullptr) << i;
    root->dropReference();
  }
  scripttest::setEngineMode(scripttest::EngineMode::kWorking);
  ASSERT_TRUE(UIScriptContext::create());
  UView* root = build(body);
  ASSERT_EQ(root->countSubviews(), 2);
  auto* graphics = static_cast<UGraphicsView*>(CmObjectCast("UGraphicsView", root->getSubview(0)));
  ASSERT_NE(graphics, nullptr);
  // The description's node keeps the compiled script the view draws with.
  EXPECT_EQ(static_cast<CmObject*>(graphics->getScript()),
            wizard.getDescription()->getScript("paint"));
  graphics->drawSubviews(URect(0, 0, 40, 40));
  EXPECT_EQ(graphics->titleString(), FString("painted"));
  UView* button = root->getSubview(1);
  struct Slot {
    int32 index;
    const char* title; // after the handler ran; null: no handler
  } const slots[] = {{0, "over"}, {2, "down"}, {3, nullptr}, {4, nullptr}};
  for (const Slot& slot : slots) {
    UIEventHandler* handler = events.getHandler(button, slot.index);
    EXPECT_EQ(handler != nullptr, slot.title != nullptr) << slot.index;
    if (!handler || !slot.title) continue;
    ASSERT_TRUE(handler->isTypeOf("UIScriptExecutor"));
    EXPECT_EQ(static_cast<UIScriptExecutor*>(handler)->getView(), button);
    handler->start();
    EXPECT_EQ(button->titleString(), FString(slot.title));
  }
  root->dropReference();
  // A description that becomes a wizard's own runs its "onLoad" script.
  {
    UIWizard fresh;
    ASSERT_TRUE(fresh.addDescriptionText(
        "<scripts><script name=\"onLoad\">loaded = 41</script></scripts>"));
    const FTaggedValue* loaded = scripttest::lastContext()->getVariable("loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getInt(), 41);
  }
  UIScriptContext::releaseGlobal();
  scripttest::setEngineMode(scripttest::EngineMode::kNone);
}

// A graphics view's script draws on the view's own port when the window paints: the pen's
// packed colour (0x0000FF is red), the line and the text land in the window's pixels.
TEST_F(NodeViewTest, AGraphicsViewsScriptDrawsInItsWindow) {
  scripttest::setEngineMode(scripttest::EngineMode::kWorking);
  ASSERT_TRUE(UIScriptContext::create());
  ASSERT_TRUE(wizard.addDescriptionText(
      "<scripts><script name=\"lines\">port.setPen(255)\nport.moveTo(4, 20)\n"
      "port.lineTo(180, 20)\nport.drawString(\"Drawn by a script\", 10, 60)</script></scripts>"));
  UView* root = build("<graphics script=\"lines\" size=\"0,0,200,100\"/>");
  ASSERT_EQ(root->countSubviews(), 1);
  auto* window = new UDocWindow(URect(120, 120, 340, 260), 0, "graphics node");
  UIWizard::embedInWindow(root, window, 0);
  window->show();
  ASSERT_TRUE(runLoopUntil([&] { return painted(window); }));
  UPoint offset;
  root->getSubview(0)->getOffsetInWindow(offset);
  const int32 x = offset.h + 90, y = offset.v + 20;
  ASSERT_TRUE(runLoopUntil([&] { return windowtest::clientPixel(window, x, y) == 0xFF0000; }))
      << std::hex << windowtest::clientPixel(window, x, y);
  windowtest::screenshot(window, "gui_description_graphics_node");
  window->close();
  UIScriptContext::releaseGlobal();
  scripttest::setEngineMode(scripttest::EngineMode::kNone);
}
