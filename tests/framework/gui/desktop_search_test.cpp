// The desktop as a window (its planes are its subviews, messages go round all windows) and
// its searches by controller, model, model list, state name and controller class.
#include "CmArray.h"
#include "CmString.h"
#include "FHostClassEntry.h"
#include "FMessage.h"
#include "FNPath.h"
#include "IController.h"
#include "UApplication.h"
#include "UDataPackage.h"
#include "UDesktop.h"
#include "ViewTestSupport.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A document of a model: answers the model comparison for its own model, alone or in a
// list, and counts the other messages it gets.
class ModelWindow : public UWindow {
public:
  // Keeps the model as a plain pointer without taking a reference. The fixture's models are
  // members and so outlive the windows, which TearDown gives up.
  ModelWindow(const char* title, CmObject* owned)
      : UWindow(URect(0, 0, 100, 100), title), model(owned) {}
  // The two forms of a model search end here: findWindowForModel sends a single object,
  // findWindowForModels a container, and an answer of 1 marks a match. Models are compared by
  // address, so two equal but separate objects do not match.
  int32 handleMessage(FMessage& message) override {
    if (message.isMessage("ModelCompare")) {
      // A single "Model" decides alone; the list is looked at only when the message carries none.
      // Since the object is not null here, a window without a model answers 0.
      if (CmObject* one = message.getObject("Model")) return one == model ? 1 : 0;
      auto* list =
          static_cast<CmContainer*>(CmObjectCast("CmContainer", message.getObject("Models")));
      // The cast may give null when the message has neither form, and a window without a model
      // must not ask the list for a null entry; both cases answer 0.
      return list && model && list->containsObject(model) ? 1 : 0;
    }
    // Comparisons returned above, so a search never raises this count and the ping test can expect
    // exactly 1.
    ++others;
    return UWindow::handleMessage(message);
  }
  CmObject* model;
  int32 others = 0;
};

// A main view of a class of its own, to find a window by its first subview.
class EditorView : public UView {
public:
  EditorView() : UView(URect(0, 0, 10, 10), "editor") {}
  // Answers its own name first and then the names of its bases, so a search for a base class name
  // still matches.
  bool isTypeOf(const char* name) const override {
    return CmSameClassName(name, "UEditorView") || UView::isTypeOf(name);
  }
};

// Carries one object for the search by controller class, which looks at the class of that object
// and not of the controller. The object is borrowed and must outlive the controller.
class Controller : public IController {
public:
  explicit Controller(CmObject* answered) : object(answered) {}
  CmObject* getObject() override { return object; }
  UValue* getValue(const char*) override { return nullptr; }
  CmObject* object;
};

// An object of a class of its own, as a controller's object.
class Document : public CmObject {
public:
  // The class name the framework sees is "UDocument", not the C++ name, and the search by
  // controller class has to use that one.
  bool isTypeOf(const char* name) const override {
    return CmSameClassName(name, "UDocument") || CmObject::isTypeOf(name);
  }
};

// An application that opens files named "*.song" and notes the names it was asked to open.
class SongApplication : public UApplication {
public:
  SongApplication() : UApplication("Songs") {}
  // Leaves no trace in the list of opened names, so a test can tell asking whether a file can be
  // opened from really opening it.
  bool canOpenDocument(FNPath* path) override { return isSong(path); }
  bool openDocumentAt(FNPath* path) override {
    // Noted before the check, so a refused file appears in the list as well: "a.txt" is expected
    // there although the answer is false.
    opened.push_back(path->getName().text());
    return isSong(path);
  }
  static bool isSong(FNPath* path) {
    const std::string text = path->getName().text();
    // The name must be longer than the ending: "a.song" has 6 characters and is compared from
    // position 1, while ".song" alone is refused. The size check also keeps the subtraction from
    // wrapping below zero.
    return text.size() > 5 && text.compare(text.size() - 5, 5, ".song") == 0;
  }
  std::vector<std::string> opened;
};

// The desktop is one object shared by all tests, so each test has to leave it without windows;
// otherwise the next one would find foreign windows in its searches.
class DesktopSearchTest : public ViewTest {
protected:
  void TearDown() override {
    for (UWindow* w : made) {
      // Off the desktop first, then the reference from make() is given up; the other way round the
      // desktop could be left with a deleted window.
      UDesktop::get().removeWindow(w);
      w->dropReference();
    }
    ViewTest::TearDown();
  }
  // Makes a window, puts it on the desktop and keeps the creation reference in the list for
  // TearDown. Callers must not drop the returned pointer. With plane -1 the desktop chooses the
  // plane, which for these windows is plane 4.
  ModelWindow* make(const char* title, CmObject* model, int32 plane = -1) {
    auto* w = new ModelWindow(title, model);
    made.push_back(w);
    UDesktop::get().addWindow(w, plane);
    return w;
  }
  std::vector<UWindow*> made;
  CmObject modelA, modelB, modelC;
};

TEST_F(DesktopSearchTest, TheDesktopIsAWindowWhosePlanesAreItsSubviews) {
  UDesktop& d = UDesktop::get();
  EXPECT_TRUE(d.isTypeOf("UDesktop"));
  EXPECT_TRUE(d.isTypeOf("UWindow"));
  EXPECT_STREQ(d.getClassName(), "UDesktop");
  ASSERT_EQ(d.countSubviews(), UDesktop::kPlaneCount);
  for (int32 i = 0; i < UDesktop::kPlaneCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.getSubview(i), d.getPlane(i));
    EXPECT_TRUE(d.getSubview(i)->isTypeOf("UWindowPlane"));
  }
  // The desktop never closes and has no native window.
  EXPECT_FALSE(d.close());
  EXPECT_EQ(d.getNativeHandle(), nullptr);
  URect desk;
  UDesktop::getDesktopRect(desk);
  // There is no native window to read from, so the frame is expected to take its size from the
  // desktop rectangle. Only width and height are compared, not the origin.
  d.syncFrameFromNative();
  EXPECT_EQ(d.getFrame().getWidth(), desk.getWidth());
  EXPECT_EQ(d.getFrame().getHeight(), desk.getHeight());
}

TEST_F(DesktopSearchTest, AMessageToTheDesktopGoesToEveryWindowOfEveryPlane) {
  ModelWindow* popup = make("popup", nullptr, UDesktop::kPopupPlane);
  ModelWindow* modal = make("modal", nullptr, UDesktop::kModalPlane);
  ModelWindow* doc = make("doc", nullptr);
  FMessage ping("Ping");
  // The answer is 1 although three windows got the message, so it is no count of receivers; the
  // windows' own counters show who was reached.
  EXPECT_EQ(UDesktop::get().handleMessage(ping), 1);
  EXPECT_EQ(popup->others, 1);
  EXPECT_EQ(modal->others, 1);
  EXPECT_EQ(doc->others, 1);
}

// Three windows are set up so that each search has to choose: a and a2 share a model, a state name
// and plane 4, with a2 in front because it was added later, while b lies on the panel plane with a
// model of its own.
TEST_F(DesktopSearchTest, SearchesByModelControllerStateNameAndControllerClass) {
  UDesktop& d = UDesktop::get();
  ModelWindow* a = make("a", &modelA);
  ModelWindow* b = make("b", &modelB, UDesktop::kPanelPlane);
  ModelWindow* a2 = make("a2", &modelA);
  // Only a2 gets a main view, so a search for "UEditorView" can match no other window.
  a2->addView(new EditorView);
  a->setStateName("Editor");
  a2->setStateName("Editor");
  Document document;
  // The two controllers differ in the class of their object: a Document for window a and a plain
  // CmObject for b. No window gets modelC as its model, so it also serves as the model nobody has.
  Controller withDocument(&document), plain(&modelC);
  a->setController(&withDocument);
  b->setController(&plain);

  CmArray listAB, listC;
  listAB.add(&modelB);
  listAB.add(&modelA);
  listC.add(&modelC);

  // The searches run while the table is being filled, so all of them see the same windows; the
  // loop below only compares.
  struct Case {
    const char* name;
    UWindow* found;
    UWindow* expected;
  };
  const Case cases[] = {
      // Plane 2 comes before plane 4; within plane 4 the later window is in front.
      {"model A: the front window of plane 4", d.findWindowForModel(nullptr, &modelA), a2},
      {"model B: the panel", d.findWindowForModel(nullptr, &modelB), b},
      {"a model nobody has", d.findWindowForModel(nullptr, &modelC), nullptr},
      {"class of the first subview, no model", d.findWindowForModel("UEditorView", nullptr), a2},
      {"class and model together", d.findWindowForModel("UEditorView", &modelB), nullptr},
      {"no class, no model: the first window", d.findWindowForModel(nullptr, nullptr), b},
      {"a list holding A and B: the panel first", d.findWindowForModels(nullptr, &listAB), b},
      {"a list of a model nobody has", d.findWindowForModels(nullptr, &listC), nullptr},
      {"by controller", d.findWindowByController(&withDocument), a},
      {"by a controller no window has", d.findWindowByController(nullptr), nullptr},
      {"state name alone", d.findWindowByStateName("Editor"), a2},
      {"state name and model", d.findWindowByStateName("Editor", &modelA), a2},
      {"state name and another model", d.findWindowByStateName("Editor", &modelB), nullptr},
      {"unknown state name", d.findWindowByStateName("Viewer"), nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(k.found, k.expected);
  }

  std::vector<UWindow*> out;
  // Collecting gives every match from front to back, where finding stops at the first: a2 comes
  // before a.
  d.collectWindowsForModel(nullptr, out, &modelA);
  EXPECT_EQ(out, (std::vector<UWindow*>{a2, a}));
  out.clear();
  // Without a class and a model nothing is collected, unlike findWindowForModel, which answers the
  // first window for the same arguments.
  d.collectWindowsForModel(nullptr, out, nullptr);
  EXPECT_TRUE(out.empty());
  out.clear();
  d.collectWindowsForModels(nullptr, out, &listAB);
  EXPECT_EQ(out, (std::vector<UWindow*>{b, a2, a}));
  out.clear();
  // The class narrows the matches of the list: b and a hold listed models but have no editor view,
  // so a2 alone is left.
  d.collectWindowsForModels("UEditorView", out, &listAB);
  EXPECT_EQ(out, (std::vector<UWindow*>{a2}));
  out.clear();
  d.collectWindowsByControllerClass(out, "UDocument");
  EXPECT_EQ(out, (std::vector<UWindow*>{a}));
  out.clear();
  // A null class takes any window that has a controller. That leaves out a2, which has none, and
  // puts b first because of its plane.
  d.collectWindowsByControllerClass(out, nullptr);
  EXPECT_EQ(out, (std::vector<UWindow*>{b, a}));
  // The controllers are locals and end with this body, but the windows live until TearDown.
  // Detaching them keeps the windows from pointing at dead controllers.
  a->setController(nullptr);
  b->setController(nullptr);
}
} // namespace

TEST_F(DesktopSearchTest, TheDesktopInterfaceAnswersTheFrontWindowsAndIsNotCounted) {
  UDesktop& d = UDesktop::get();
  TUID id;
  IID_IDesktop.toTUID(id);
  void* found = nullptr;
  ASSERT_EQ(d.queryInterface(id, &found), kResultOk);
  auto* desktop = static_cast<IDesktop*>(found);
  // The cast from void* is right only if the query stored exactly an IDesktop pointer, so the
  // address is compared with the desktop's own IDesktop base before it is used.
  ASSERT_EQ(desktop, static_cast<IDesktop*>(&d));
  // Both calls answer 1 whatever came before, through the interface as well as through the class.
  // That is why the queried pointers need no release at the end.
  EXPECT_EQ(desktop->addRef(), 1);
  EXPECT_EQ(desktop->release(), 1);
  EXPECT_EQ(d.addRef(), 1);
  EXPECT_EQ(d.release(), 1);
  // Its window side still answers the framework's own interface.
  IID_FUnknown.toTUID(id);
  // Cleared so that the pointer of the first query cannot pass for an answer of the second.
  found = nullptr;
  EXPECT_EQ(d.queryInterface(id, &found), kResultOk);
  EXPECT_NE(found, nullptr);

  // No window has been made yet, so both front windows are null.
  EXPECT_EQ(desktop->getFrontDocumentWindow(), nullptr);
  EXPECT_EQ(desktop->getFrontPanel(), nullptr);
  ModelWindow* panel1 = make("panel 1", nullptr, UDesktop::kPanelPlane);
  ModelWindow* panel2 = make("panel 2", nullptr, UDesktop::kPanelPlane);
  ModelWindow* doc = make("doc", nullptr);
  EXPECT_EQ(desktop->getFrontDocumentWindow(), doc);
  EXPECT_EQ(desktop->getFrontPanel(), panel2);
  // The panel added last was in front; raising the older one changes the answer without adding or
  // removing a window.
  d.bringToFront(panel1);
  EXPECT_EQ(desktop->getFrontPanel(), panel1);
  // No mouse over a control of a window (these have no native windows).
  EXPECT_EQ(desktop->getControlUnderMouse(), nullptr);
}

TEST_F(DesktopSearchTest, DroppedFilesAreOpenedWhenTheApplicationOpensThem) {
  struct Item {
    // A null path stands for an item that is no path: the loop below puts a text into the package
    // instead.
    const char* path;
    int32 kind;
  };
  struct Case {
    const char* name;
    std::vector<Item> items;
    bool canDrop;
    // 2 when at least one file was opened, 0 when none was, even if the application had been
    // asked.
    int32 answer;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"an empty package", {}, false, 0, {}},
      {"no paths, only a text", {{nullptr, 0}}, false, 0, {}},
      {"a folder named like a song", {{"/music/a.song", FPath::kFolder}}, false, 0, {}},
      {"a file the application refuses", {{"/music/a.txt", FPath::kFile}}, false, 0, {"a.txt"}},
      {"one song", {{"/music/a.song", FPath::kFile}}, true, 2, {"a.song"}},
      {"a text, a refused file and a song",
       {{nullptr, 0}, {"/music/b.txt", FPath::kFile}, {"/music/c.song", FPath::kFile}},
       true,
       2,
       {"b.txt", "c.song"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new application for each case starts with an empty list of names. It ends with the loop
    // body, so no application exists when the part after the loop begins.
    SongApplication app;
    UDataPackage package;
    for (const Item& item : c.items) {
      CmObject* object = item.path ? static_cast<CmObject*>(new FNPath(item.path, item.kind))
                                   : static_cast<CmObject*>(new CmString("text"));
      ASSERT_TRUE(package.add(object));
      // The package keeps its own reference to what was added, so the one from new is given up
      // here.
      object->dropReference();
    }
    // Asked before the drop, and it must open nothing: the names compared below hold each file
    // once, which would fail if this question opened it too.
    EXPECT_EQ(UDesktop::get().canDrop(UPoint(0, 0), &package), c.canDrop);
    EXPECT_EQ(UDesktop::get().drop(UPoint(0, 0), &package), c.answer);
    EXPECT_EQ(app.opened, c.opened);
  }
  // Without an application nothing can be dropped; an object that is no package neither.
  UDataPackage song;
  auto* path = new FNPath("/music/a.song", FPath::kFile);
  song.add(path);
  path->dropReference();
  EXPECT_FALSE(UDesktop::get().canDrop(UPoint(0, 0), &song));
  EXPECT_EQ(UDesktop::get().drop(UPoint(0, 0), &song), 0);
  // From here an application exists, so the refusals that follow come from the dropped object and
  // not from its absence.
  SongApplication app;
  CmString notAPackage("x");
  EXPECT_FALSE(UDesktop::get().canDrop(UPoint(0, 0), &notAPackage));
  EXPECT_EQ(UDesktop::get().drop(UPoint(0, 0), nullptr), 0);
  EXPECT_TRUE(app.opened.empty());
}

TEST_F(DesktopSearchTest, TheClientRectanglesStartAtTheOriginWithOneMonitor) {
  UDesktop& d = UDesktop::get();
  // What follows holds for a single monitor only, so with another count the test fails here and
  // does not go on.
  ASSERT_EQ(d.updateMonitorCount(), 1);
  const URect mdi = d.getMdiClientRect();
  EXPECT_EQ(mdi.left, 0);
  EXPECT_EQ(mdi.top, 0);
  EXPECT_GT(mdi.getWidth(), 0);
  EXPECT_GT(mdi.getHeight(), 0);
  // One monitor: the main client area is the whole client area, and the main screen area
  // of a rectangle centres it in the MDI client rectangle.
  const URect main = d.getMainClientRect();
  EXPECT_EQ(main.getWidth(), mdi.getWidth());
  EXPECT_EQ(main.getHeight(), mdi.getHeight());
}

TEST_F(DesktopSearchTest, TheDesktopIsTheHostClassOfItsInterfaceUnderItsIdentifier) {
  UDesktop& d = UDesktop::get();
  // The identifier of the interface table.
  EXPECT_TRUE(IID_IDesktop == FUID(0x207C074C, 0x532441C3, 0x8979A6F7, 0x6DA5024D));
  // Has to come before the first createObject, so that class registrations still waiting are in
  // place for the lookup.
  FHostClassInit::runPending();
  FUnknown* hosted = FHostClasses::createObject(IID_IDesktop);
  // The cast goes through IDesktop to name which FUnknown base is meant; the pointers are equal
  // only for that one.
  EXPECT_EQ(hosted, static_cast<FUnknown*>(static_cast<IDesktop*>(&d))) << "the desktop itself";
  EXPECT_EQ(FHostClasses::createObject(IID_IDesktop), hosted) << "the same one every time";
  // Two objects were asked for above and one release still answers 1, so createObject added no
  // reference.
  EXPECT_EQ(static_cast<IDesktop*>(hosted)->release(), 1) << "not counted";
}
