// The host context components see, the host menu bar they add their items through, the
// comparer, and the host classes they create by interface id.
#include "CmString.h"
#include "FHostClassEntry.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "IDynamicLibrary.h"
#include "UController.h"
#include "UMenu.h"
#include "UPluginContext.h"
#include "UTranslator.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {
template <typename Interface>
Interface* ask(FUnknown* object, const FUID& id) {
  void* answer = nullptr;
  if (object->queryInterface(id.data(), &answer) != kResultOk) return nullptr;
  return static_cast<Interface*>(answer);
}
} // namespace

TEST(HostContext, AnswersItsThreeInterfacesWithoutCounting) {
  UPluginContext& context = UPluginContext::get();
  FUnknown* primary = context.getPrimaryInterface();
  struct Case {
    // A null expected pointer also selects the expected result: that row must give kNoInterface,
    // the others kResultOk.
    const char* name;
    FUID id;
    void* expected;
  };
  const Case cases[] = {
      {"FUnknown", IID_FUnknown, primary},
      {"IHostApplication", IID_IHostApplication, primary},
      {"the second of its family", IID_IHostApplicationObsolete, primary},
      {"IHostApplication2", IID_IHostApplication2, static_cast<IHostApplication2*>(&context)},
      {"IHostClasses", IID_IHostClasses, static_cast<IHostClasses*>(&context)},
      {"another id", IID_IHostMenuBar, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as a non-null value, so the refused id passes only if queryInterface itself writes
    // null.
    void* answer = reinterpret_cast<void*>(1);
    const tresult r = primary->queryInterface(c.id.data(), &answer);
    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(r, c.expected ? kResultOk : kNoInterface);
  }
  // The successful queries above were never released, yet the count still reads 1, and release
  // leaves it there too.
  EXPECT_EQ(primary->addRef(), 1);
  EXPECT_EQ(primary->release(), 1);
}

TEST(HostContext, TranslationsThatDoNotFitGiveAnEmptyText) {
  UPluginContext& context = UPluginContext::get();
  const char* english = "Cancel";
  const std::string expected = UTranslator::global().translate(english);
  // One byte more than the translation, for the terminator. The 'x' filling makes the comparison
  // fail unless translate writes that terminator itself.
  std::string buffer(expected.size() + 1, 'x');
  EXPECT_EQ(context.translate(english, &buffer[0], static_cast<int32>(buffer.size())), kResultOk);
  EXPECT_STREQ(buffer.c_str(), expected.c_str());
  // The exact length leaves no room for the terminator.
  buffer.assign(expected.size(), 'x');
  // The result is still kResultOk, so a caller learns that the text did not fit only from the
  // empty string. A six-letter translation needs a size of 7.
  EXPECT_EQ(context.translate(english, &buffer[0], static_cast<int32>(buffer.size())), kResultOk);
  EXPECT_EQ(buffer[0], '\0');
  // Each of these three calls has one bad argument and is otherwise usable, so each check is
  // tested alone: null source, null buffer, zero size.
  EXPECT_EQ(context.translate(nullptr, &buffer[0], 4), kInvalidArgument);
  EXPECT_EQ(context.translate(english, nullptr, 4), kInvalidArgument);
  EXPECT_EQ(context.translate(english, &buffer[0], 0), kInvalidArgument);
}

TEST(HostContext, TellsTheApplicationsNamesAndFolder) {
  GApplication application(1, "Context Test");
  UApplication::setVersion("2.5");
  UPluginContext& context = UPluginContext::get();
  // The getters are passed no length, so the buffer takes the size the context itself declares.
  char text[UPluginContext::kTextSize] = {};
  context.getApplicationName(text);
  EXPECT_STREQ(text, "Context Test");
  context.getApplicationVersion(text);
  EXPECT_STREQ(text, "2.5");
  char folder[300] = {};
  // The call takes the address of a pointer. It points at folder beforehand, and the check below
  // reads folder to show that the text landed in the caller's buffer.
  char* location = folder;
  EXPECT_EQ(context.getApplicationFolder(&location), kResultOk);
  FNPath expected;
  ASSERT_TRUE(UController::getApplicationFolder(expected));
  EXPECT_STREQ(folder, expected.getNativePath().text());
  // The base application reports no project folder.
  EXPECT_EQ(context.getProjectFolder(&location), kResultFalse);
  // Filled without a zero, so a length of 2 means that the call wrote the terminator into the
  // third byte.
  char language[3] = {'?', '?', '?'};
  EXPECT_EQ(context.getLanguage(language), kResultOk);
  EXPECT_EQ(std::strlen(language), 2u);
  // The version is static and outlives the local application, so "2.5" would otherwise still be
  // set for later tests.
  UApplication::setVersion("1.0");
}

TEST(HostContext, OpeningAFileAsksForAPath) {
  UPluginContext& context = UPluginContext::get();
  // An object that is not a path gives the same kResultFalse as a null pointer.
  CmString notAPath("x");
  EXPECT_EQ(context.openFile(nullptr, nullptr), kResultFalse);
  EXPECT_EQ(context.openFile(&notAPath, nullptr), kResultFalse);
  // With no application nobody opens it.
  FNPath path("/nowhere/file.txt", FPath::kFile);
  EXPECT_EQ(context.openFile(&path, nullptr), kResultFalse);
}

namespace {
// An application that notes the documents it is asked to open.
class OpeningApplication : public GApplication {
public:
  OpeningApplication() : GApplication(1, "Opening Test") {}
  // Appends only the file name, without its folder, so the one string shows both how many
  // documents were opened and in which order.
  bool openDocumentAt(FNPath* path) override {
    opened += path->getName().text();
    return true;
  }
  std::string opened;
};
} // namespace

TEST(HostContext, AFileOpenedFromAnotherThreadIsPostedToTheApplication) {
  FMessenger* messenger = gMessenger;
  ASSERT_NE(messenger, nullptr);
  OpeningApplication application;
  UPluginContext& context = UPluginContext::get();
  FNPath path("/somewhere/song.txt", FPath::kFile);
  tresult posted = kResultFalse;
  // The lambda captures by reference, so posted may be read only after the join.
  std::thread other([&] { posted = context.openFile(&path, nullptr); });
  other.join();
  EXPECT_EQ(posted, kResultOk);
  // Still empty although openFile returned kResultOk: from another thread, that result means the
  // request was queued, not that the document is open.
  EXPECT_TRUE(application.opened.empty());
  // Delivers the queued request on this thread. The later call from this thread needs no flush.
  messenger->flush();
  EXPECT_EQ(application.opened, "song.txt");
  // On the main thread the application opens it at once.
  FNPath here("/somewhere/here.txt", FPath::kFile);
  EXPECT_EQ(context.openFile(&here, nullptr), kResultOk);
  EXPECT_EQ(application.opened, "song.txthere.txt");
}

TEST(HostContext, HostClassesAreMadeByInterfaceId) {
  FHostClassInit::runPending();
  UPluginContext& context = UPluginContext::get();
  void* first = nullptr;
  void* second = nullptr;
  // A class: a new object each time.
  ASSERT_EQ(context.createInstance(IID_IHostMenuBar.data(), &first), kResultOk);
  ASSERT_EQ(context.createInstance(IID_IHostMenuBar.data(), &second), kResultOk);
  // Both objects are still held here. Releasing the first before creating the second could let the
  // allocator reuse its address and make two objects look like one.
  EXPECT_NE(first, second);
  static_cast<IHostMenuBar*>(first)->release();
  static_cast<IHostMenuBar*>(second)->release();
  // A singleton: the same one.
  ASSERT_EQ(context.createInstance(IID_IComparer.data(), &first), kResultOk);
  ASSERT_EQ(context.createInstance(IID_IComparer.data(), &second), kResultOk);
  EXPECT_EQ(first, second);
  // The cast to IComparer comes first because the interface part of an object may have a different
  // address from the object itself, and first is an untyped pointer.
  EXPECT_EQ(first, static_cast<IComparer*>(&UComparer::get()));
  // The platform controller.
  ASSERT_EQ(context.createInstance(IID_IPlatform2.data(), &first), kResultOk);
  EXPECT_EQ(first, UController::get().getPlatformInterface());
  IPlatform* platform = nullptr;
  ASSERT_EQ(context.createInstance(IID_IPlatform.data(), reinterpret_cast<void**>(&platform)),
            kResultOk);
  // Both platform ids lead to the same address.
  EXPECT_EQ(static_cast<void*>(platform), first);
  EXPECT_TRUE(UController::get().getPlatformInterface()->isMainThread());
  // The library loader.
  ASSERT_EQ(context.createInstance(IID_IDynamicLibrary.data(), &first), kResultOk);
  static_cast<IDynamicLibrary*>(first)->release();
  const FUID unknown(1, 2, 3, 4);
  EXPECT_EQ(context.createInstance(unknown.data(), &first), kResultFalse);
  // The variable still held the loader's pointer before this call, so null shows that
  // createInstance clears the output when it fails.
  EXPECT_EQ(first, nullptr);
}

TEST(Comparer, ComparesFrameworkObjectsOnly) {
  UComparer& comparer = UComparer::get();
  CmString a("a"), b("b");
  // Implements FUnknown without being a framework object. It lives on the stack, so its counting
  // methods return a constant and never delete it.
  struct Foreign final : FUnknown {
    tresult queryInterface(const TUID, void** obj) override {
      *obj = nullptr;
      return kResultFalse;
    }
    int32 addRef() override { return 1; }
    int32 release() override { return 1; }
  } foreign;
  struct Case {
    const char* name;
    FUnknown* first;
    FUnknown* second;
    tresult equal;
  };
  // One framework object is enough for isEqual to answer. With none it reports kInvalidArgument,
  // even when both pointers are the same.
  const Case cases[] = {
      {"the same object", &a, &a, kResultOk},
      {"two objects", &a, &b, kResultFalse},
      {"one framework object", &a, &foreign, kResultFalse},
      {"no framework object", &foreign, &foreign, kInvalidArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(comparer.isEqual(c.first, c.second), c.equal);
  }
  int32 order = 0;
  EXPECT_EQ(comparer.compare(&a, &b, &order), kResultOk);
  // Checked against the object's own compare rather than a fixed number, so the comparer must pass
  // on that result unchanged.
  EXPECT_EQ(order, a.compare(&b));
  EXPECT_EQ(comparer.compare(&a, &b, nullptr), kInvalidArgument);
  // Stricter than isEqual: a single foreign object is already an invalid argument here.
  EXPECT_EQ(comparer.compare(&a, &foreign, &order), kInvalidArgument);
}

namespace {
// A document application with a "Tools" menu of three groups and a bar set on the
// controller.
class MenuBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    application = new GApplication(1, "Menu Test");
    bar = new UMenuBar;
    tools = new UMenu("Tools");
    // The "~-~" entries separate the groups, which gives A, B and C one group each.
    for (const char* title : {"A", "~-~", "B", "~-~", "C"})
      tools->addCommandItem(title, 0, nullptr);
    bar->addMenu(tools);
    UController::get().setMenuBar(bar);
    GCommandManager::get().addCategory("Tools");
  }
  void TearDown() override {
    // The controller lets go of the bar before the fixture releases it, so it is not left pointing
    // at a bar that may be gone.
    UController::get().setMenuBar(nullptr);
    bar->release();
    application->release();
  }
  // Separators are listed along with the items, so comparing one vector checks both the order and
  // the group boundaries.
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (int32 i = 0; i < tools->countItems(); ++i)
      out.push_back(tools->getItem(i)->getTitle().text());
    return out;
  }
  GApplication* application = nullptr;
  UMenuBar* bar = nullptr;
  UMenu* tools = nullptr;
  // Constructed with the fixture, before SetUp makes the application and the bar, and never handed
  // either, so it has to find them when it is called.
  UHostMenuBar host;
};
} // namespace

TEST_F(MenuBarTest, ItemsGoToTheEndOfTheirGroup) {
  struct Case {
    int32 position;
    std::vector<std::string> expected;
  };
  // The position counts groups from 0, not items. Position 1 puts X after B, at index 3. Position
  // 7 is past the three groups and falls back to the last one, like 2.
  const Case cases[] = {
      {0, {"A", "X", "~-~", "B", "~-~", "C"}},
      {1, {"A", "~-~", "B", "X", "~-~", "C"}},
      {2, {"A", "~-~", "B", "~-~", "C", "X"}},
      {7, {"A", "~-~", "B", "~-~", "C", "X"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_EQ(host.addMenuItem(42, "Tools", "X", c.position, "Tools", "Do X"), kResultOk);
    EXPECT_EQ(titles(), c.expected);
    // Takes X out again by its tag, so the next row starts from the same five entries.
    ASSERT_EQ(host.removeMenuItems(42), kResultOk);
    EXPECT_EQ(titles(), (std::vector<std::string>{"A", "~-~", "B", "~-~", "C"}));
  }
}

TEST_F(MenuBarTest, EachComponentRemovesOnlyItsOwnItems) {
  ASSERT_EQ(host.addMenuItem(-1, "Tools", "Mine", 0, "Tools", "Mine"), kResultOk);
  ASSERT_EQ(host.addMenuItem(7, "Tools", "Theirs", 1, "Tools", "Theirs"), kResultOk);
  // A tag is written sign-extended as an unsigned 64-bit number.
  EXPECT_STREQ(tools->getItem(1)->getTagText().text(), "18446744073709551615");
  ASSERT_EQ(host.removeMenuItems(-1), kResultOk);
  EXPECT_EQ(titles(), (std::vector<std::string>{"A", "~-~", "B", "Theirs", "~-~", "C"}));
  // The category exists, so it is the unknown menu title that is refused.
  EXPECT_EQ(host.addMenuItem(7, "Nowhere", "X", 0, "Tools", "X"), kInvalidArgument);
}

TEST_F(MenuBarTest, AKnownCommandCannotBeHiddenOnceAComponentShowsIt) {
  // Registered before the menu item is added, so addMenuItem meets an existing command with this
  // category and name.
  GCommand* command = GCommandManager::get().findOrAddCommand("Tools", "Shown", "Shown");
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(command->isHideable());
  // The item title may be null when the command is already known.
  ASSERT_EQ(host.addMenuItem(3, "Tools", nullptr, 0, "Tools", "Shown"), kResultOk);
  EXPECT_FALSE(command->isHideable());
  host.removeMenuItems(3);
}

TEST(HostMenuBar, NeedsADocumentApplicationAndABar) {
  // Without the fixture there is no application or menu bar, and both calls report kInternalError,
  // unlike the kInvalidArgument for an unknown menu. This relies on the fixture having cleared the
  // controller's bar.
  UHostMenuBar host;
  EXPECT_EQ(host.addMenuItem(1, "Tools", "X", 0, "Tools", "X"), kInternalError);
  EXPECT_EQ(host.removeMenuItems(1), kInternalError);
}
