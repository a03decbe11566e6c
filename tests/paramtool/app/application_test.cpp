// Plexcart's application on the test display with real input: its window and menus, the
// commands' enabling, the About box, and the document workflow: open, refresh, close, close
// and delete, extraction (written, reused, failed), drops, the XML editor.
#include "UDesktop.h"
#include <cstdlib>
#include "CmString.h"
#include "FNFileSystem.h"
#include "PController.h"
#include "PlexcartTest.h"
#include "ProbePlugins.h"
#include "PSkeleton.h"
#include "QXMParamStructure.h"
#include "UConsole.h"
#include "UDataPackage.h"
#include "UFileSelector.h"
#include "UKeyCode.h"
#include "UMenu.h"
#include "UScheme.h"
#ifndef _WIN32
#include "HIToolbox/Dialogs.h"
#include "HIToolbox/HIToolbox.h"
#include "UPlatformMenu.h"
#endif

using namespace plexcarttest;

namespace {
const char* kDocument =
    "<QXMParametersStructure>\n"
    "\t<Param id=\"0\" name=\"Gain\" label=\"dB\"/>\n"
    "\t<Param id=\"1\" name=\"Mix\" label=\"%\"/>\n"
    "</QXMParametersStructure>\n";

// The menu's items as "title|command|key" lines; a submenu as its title and its items.
void describe(UMenu* menu, std::vector<std::string>& out, const std::string& indent = "") {
  for (int32 i = 0; i < menu->countItems(); ++i) {
    UMenuItem* item = menu->getItem(i);
    std::string line = indent + item->getTitle().text();
    if (UMenu* sub = item->getSubMenu()) {
      out.push_back(line + ">");
      describe(sub, out, indent + "  ");
      continue;
    }
    line += "|" + std::to_string(item->getTag());
    UKeyCode key;
    if (item->getKeyCode(key))
      line += "|" + std::string(1, key.character) + "+" + std::to_string(key.modifiers);
    out.push_back(line);
  }
}
} // namespace

class PlexcartApplicationTest : public PlexcartTest {};

// The window: "Plexcart", 400 by 600, remembering its size and position, centred, with its
// menu bar of its items and keys (the Mac's File menu has no plug-in submenu and no
// Quit, its bar no Help menu). Quit (Windows: File > Quit with real clicks; the Mac: the
// window's close request) ends the run.
TEST_F(PlexcartApplicationTest, StartsWithItsWindowAndMenusAndEnds) {
  PApplication app;
  std::string title;
  UPoint size, position;
  URect frame, screen;
  uint32 style = 0;
  std::vector<std::string> fileMenu, helpMenu;
  int32 menus = 0;
  Steps steps = {painted(app), [&] {
                   AppWindow* w = app.getMainWindow();
                   title = w->titleString().text();
                   size = w->getSize();
                   position = w->getPosition();
                   style = w->getStyle();
                   frame = w->getFrame();
                   UDesktop::getMainScreenRect(screen);
                   UMenuBar* bar = w->getMenuBar();
                   if (!bar) return true;
                   menus = bar->countMenus();
                   describe(bar->getMenu(0), fileMenu);
                   if (bar->getHelpMenu()) describe(bar->getHelpMenu(), helpMenu);
                   windowtest::screenshot(w, "plexcart_empty");
                   return true;
                 }};
  const std::vector<int32> quit = menuPath(PApplication::kQuitCommand);
  if (!quit.empty()) {
    chooseMenu(steps, app, quit);
  } else {
    steps.push_back([&] { return app.getMainWindow()->requestClose() || true; });
  }
  steps.push_back([] { return false; });
  run(app, steps);
  EXPECT_EQ(title, "Plexcart");
  EXPECT_EQ(size.h, 400);
  EXPECT_EQ(size.v, 600 - menuBarHeight());
  EXPECT_EQ(style, 0x30FFu);
  const std::vector<std::string> windowsFile = {"Open...|2|O+4",
                                                "Refresh|1000|R+4",
                                                "Close|3|W+4",
                                                "Close and Delete!|1004",
                                                "~-~|0",
                                                "Select XML Editor...|1005",
                                                "~-~|0",
                                                "QXM Plug-In>",
                                                "  Extract Parameters...|1001",
                                                "  Embed Param Structure...|1002",
                                                "  Remove Param Structure...|1003",
                                                "~-~|0",
                                                "Quit|7|Q+4"};
  const std::vector<std::string> macFile = {
      "Open...|2|O+4", "Refresh|1000|R+4",          "Close|3|W+4", "Close and Delete!|1004",
      "~-~|0",         "Select XML Editor...|1005", "~-~|0",       "Extract Parameters...|1001"};
  if (quit.empty()) {
    EXPECT_EQ(fileMenu, macFile);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(helpMenu.empty());
  } else {
    EXPECT_EQ(fileMenu, windowsFile);
    EXPECT_EQ(menus, 2);
    EXPECT_EQ(helpMenu, std::vector<std::string>{"About Plexcart...|16"});
  }
  // Centred on the screen.
  EXPECT_GE(position.h, 0);
  EXPECT_GE(position.v, 0);
  // The frame's middle is the screen's (to a pixel of rounding).
  EXPECT_LE(std::abs((frame.left + frame.right) - (screen.left + screen.right)), 1)
      << frame.left << "," << frame.right << " on " << screen.left << "," << screen.right;
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (screen.top + screen.bottom)), 1)
      << frame.top << "," << frame.bottom << " on " << screen.top << "," << screen.bottom;
}

#ifndef _WIN32
namespace {
std::string menuItemText(MenuRef menu, MenuItemIndex item) {
  CFStringRef text = nullptr;
  if (CopyMenuItemTextAsCFString(menu, item, &text) != noErr || !text) return std::string();
  char buffer[256] = {0};
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// A step: opens the application menu with a real click, then clicks its item (1 About,
// 3 Quit); the open menu's picture is kept under the name when given.
Step chooseApplicationMenuItem(MenuItemIndex item, const char* screenshot = nullptr) {
  auto opened = std::make_shared<bool>(false);
  return [opened, item, screenshot] {
    Rect r;
    if (!*opened) {
      if (!QxmMenuTitleBounds(QxmApplicationMenu(), &r)) return false;
      menutest::clickIn(URect(r.left, r.top, r.right, r.bottom));
      *opened = true;
      return false;
    }
    if (!QxmMenuItemBounds(QxmApplicationMenu(), item, &r)) return false;
    if (screenshot) windowtest::screenshotScreen(URect(0, 0, 480, 120), screenshot);
    menutest::clickIn(URect(r.left, r.top, r.right, r.bottom));
    return true;
  };
}
} // namespace

class PlexcartMacBarTest : public PlexcartApplicationTest {
protected:
  // The Mac form's bar as the system shows it: the application menu, then one bar's menus
  // (never both the start-up bar's and the window's). The bar is looked at, then `quit` ends
  // the program through the application menu.
  void checkBarAndQuit(PApplication& app, const Step& quit);
};

void PlexcartMacBarTest::checkBarAndQuit(PApplication& app, const Step& quit) {
  std::vector<MenuRef> shown, own;
  std::string about, quitText, quitKeys;
  Steps steps = {painted(app),
                 [&] {
                   for (uint16_t n = 0; n < QxmCountMenuBarMenus(); ++n)
                     shown.push_back(QxmMenuBarMenu(n));
                   if (UMenuBar* bar = app.getMainWindow()->getMenuBar())
                     for (UMenu* menu : bar->getMenus())
                       if (UPlatformMenu* native = menu->getPlatformMenu())
                         own.push_back(static_cast<MenuRef>(native->getHandle()));
                   MenuRef appMenu = QxmApplicationMenu();
                   about = menuItemText(appMenu, 1);
                   quitText = menuItemText(appMenu, 3);
                   char keys[32] = {0};
                   QxmMenuItemShortcut(appMenu, 3, keys, sizeof keys);
                   quitKeys = keys;
                   windowtest::screenshotScreen(URect(0, 0, 480, 22), "plexcart_menubar");
                   return true;
                 },
                 quit, [] { return false; }};
  // Only the quit ends the run: the last step never passes.
  run(app, steps, 400);
  ASSERT_FALSE(own.empty());
  // The window's own bar after the application menu, never the start-up bar's menus too (the
  // two hold the same File menu).
  std::vector<MenuRef> expected{QxmApplicationMenu()};
  expected.insert(expected.end(), own.begin(), own.end());
  EXPECT_EQ(shown, expected);
  const std::string program = program_invocation_short_name;
  EXPECT_EQ(about, "About " + program);
  EXPECT_EQ(quitText, "Quit " + program);
  EXPECT_EQ(quitKeys, "\u2318Q");
}

TEST_F(PlexcartMacBarTest, HasTheApplicationMenuAndOneFileMenuAndCommandQQuits) {
  PApplication app;
  checkBarAndQuit(app, [&] {
    windowtest::activate(app.getMainWindow());
    windowtest::typeShortcut('q');
    return true;
  });
}

TEST_F(PlexcartMacBarTest, TheApplicationMenusQuitEndsTheProgram) {
  PApplication app;
  checkBarAndQuit(app, chooseApplicationMenuItem(3, "plexcart_application_menu"));
}

// "Select XML Editor..." offers an application bundle as one item, as the system's dialogs
// do: a click and Return choose it, and it becomes the editor.
TEST_F(PlexcartApplicationTest, AnApplicationBundleIsChosenAsTheEditor) {
  const std::string bundle = folder_.file("Editor.app");
  std::filesystem::create_directories(bundle + "/Contents/MacOS");
  writeFile(bundle + "/Contents/Info.plist", "<plist/>");
  const CurrentFolder inFolder(folder_.text(""));
  PApplication app;
  Steps steps = {painted(app)};
  chooseMenu(steps, app, menuPath(PApplication::kSelectEditorCommand));
  for (Step& s : chooseFile(bundle, nullptr, "plexcart_editor_bundle_dialog")) steps.push_back(s);
  std::string chosen;
  steps.push_back([&] {
    if (fileDialogShown()) return false;
    if (auto* path =
            static_cast<FNPath*>(FDefaultPool::get().getObject("App", "editorApp", "FNPath", 0)))
      chosen = path->getNativePath().text();
    return true;
  });
  run(app, steps);
  if (!chosen.empty() && chosen.back() == '/') chosen.pop_back();
  EXPECT_EQ(chosen, std::filesystem::canonical(bundle).string());
}

// The application menu's About shows the system's standard about box, with the program's
// name, which OK closes; the program goes on.
TEST_F(PlexcartMacBarTest, TheApplicationMenusAboutShowsTheProgramsName) {
  PApplication app;
  QxmAlertState about;
  const Steps steps = {
      painted(app), chooseApplicationMenuItem(1),
      [&] {
        if (!QxmRunningAlert(&about)) return false;
        windowtest::screenshotScreen(
            URect(about.bounds.left, about.bounds.top, about.bounds.right, about.bounds.bottom),
            "plexcart_about_box");
        windowtest::pressKey("Return");
        return true;
      },
      [] {
        QxmAlertState still;
        return !QxmRunningAlert(&still);
      },
      painted(app)};
  run(app, steps, 400);
  EXPECT_EQ(about.message, program_invocation_short_name);
  EXPECT_EQ(about.type, kAlertNoteAlert);
  EXPECT_EQ(about.buttons[0], "OK");
}
#endif

// Without a document only Open, Extract, Remove and Select XML Editor are enabled; with one,
// all eight. A Tag with its high half set is not the tool's command; "refresh" without a
// document does nothing and answers true; showAbout(true) shows nothing, the About item
// shows the About text.
TEST_F(PlexcartApplicationTest, CommandsFollowTheDocument) {
  const std::string document = folder_.file("params.qxmxml");
  writeFile(document, kDocument);
  PApplication app;
  const int32 commands[] = {2, 3, 1000, 1001, 1002, 1003, 1004, 1005};
  std::vector<int32> enabledWithout, enabledWith;
  int32 highTagQuery = -1, highTagPerform = -1, refreshAnswer = -1;
  bool dialogAfterHighTag = true, alertAfterSilentAbout = true;
  std::string about;
  Steps steps = {painted(app),
                 [&] {
                   for (int32 c : commands)
                     if (sendCommand(app, c, true)) enabledWithout.push_back(c);
                   highTagQuery = sendCommand(app, 2 + (int64(1) << 32), true) ? 1 : 0;
                   highTagPerform = sendCommand(app, 2 + (int64(1) << 32)) ? 1 : 0;
                   FMessage refresh("refresh");
                   refreshAnswer = app.handleMessage(refresh);
                   app.showAbout(true);
                   return true;
                 },
                 pause(300),
                 [&] {
                   dialogAfterHighTag = fileDialogShown();
                   controltest::ShownAlert a;
                   alertAfterSilentAbout = controltest::shownAlert(&a);
                   FNPath path(document.c_str(), FPath::kFile);
                   return app.openDocument(&path, 0);
                 },
                 [&] {
                   for (int32 c : commands)
                     if (sendCommand(app, c, true)) enabledWith.push_back(c);
                   return true;
                 }};
  const std::vector<int32> aboutPath = {};
  if (!menuPath(PApplication::kQuitCommand).empty()) {
    // Help > About Plexcart... with real clicks.
    steps.push_back([&] {
      URect r;
      windowtest::activate(app.getMainWindow());
      UMenuBar* bar = shownBar(app);
      if (!bar || !menutest::titleRect(bar, 1, r)) return false;
      menutest::clickIn(r);
      return true;
    });
    steps.push_back([&] {
      URect r;
      if (!menutest::openItemRect(0, r)) return false;
      menutest::clickIn(r);
      return true;
    });
  } else {
    steps.push_back([&] {
      postCommand(app, PApplication::kAboutCommand);
      return true;
    });
  }
  // The About box tells (the information icon) and lies over the main window.
  controltest::ShownAlert aboutAlert;
  URect mainFrame;
  steps.push_back([&] {
    if (!controltest::shownAlert(&aboutAlert)) return false;
    mainFrame = app.getMainWindow()->getFrame();
    return true;
  });
  steps.push_back(answerAlert(&about, 0, "plexcart_about"));
  steps.push_back(noAlert());
  run(app, steps);
  EXPECT_EQ(aboutAlert.kind, 2);
  EXPECT_NEAR((aboutAlert.window.left + aboutAlert.window.right) / 2,
              (mainFrame.left + mainFrame.right) / 2, 2);
  EXPECT_GE(aboutAlert.window.top, mainFrame.top);
  EXPECT_LE(aboutAlert.window.bottom, mainFrame.bottom);
  EXPECT_EQ(enabledWithout, (std::vector<int32>{2, 1001, 1003, 1005}));
  EXPECT_EQ(enabledWith, (std::vector<int32>{2, 3, 1000, 1001, 1002, 1003, 1004, 1005}));
  EXPECT_EQ(highTagQuery, 0);
  EXPECT_EQ(highTagPerform, 0);
  EXPECT_FALSE(dialogAfterHighTag);
  EXPECT_EQ(refreshAnswer, 1);
  EXPECT_FALSE(alertAfterSilentAbout);
  EXPECT_EQ(about, PApplication::aboutText());
}

// Open... (Ctrl+O) shows the open dialog; the chosen document opens: the title names it,
// the button bar holds "+ All", "- All", "<->" and "Edit" laid out from the scheme's
// metrics. Refresh after the file was deleted shows the model's error once and leaves no
// document open.
TEST_F(PlexcartApplicationTest, OpensRefreshesAndReportsAVanishedDocument) {
  const std::string document = folder_.file("params.qxmxml");
  writeFile(document, kDocument);
  // The open dialog offers every document type, so it starts in the current folder.
  const CurrentFolder inFolder(folder_.text(""));
  PApplication app;
  std::string dialogTitle, openTitle, error;
  std::vector<std::string> buttons;
  std::vector<URect> frames;
  bool openAfterError = true;
  int32 alertsAfterError = 0;
  Steps steps = {painted(app), [&] {
                   windowtest::activate(app.getMainWindow());
                   windowtest::typeShortcut('o');
                   return true;
                 }};
  for (Step& s : chooseFile(document, &dialogTitle, "plexcart_open_dialog")) steps.push_back(s);
  steps.push_back([&] {
    if (!app.getDocumentPath()) return false;
    AppWindow* w = app.getMainWindow();
    openTitle = w->titleString().text();
    if (w->countSubviews() < 1) return true;
    UView* bar = w->getSubview(0);
    for (int32 i = 0; i < bar->countSubviews(); ++i) {
      UView* b = bar->getSubview(i);
      buttons.push_back(b->titleString().text());
      frames.push_back(b->getFrame());
    }
    windowtest::screenshot(w, "plexcart_document");
    return true;
  });
  steps.push_back([&] {
    std::filesystem::remove(document);
    postMessage(app, "refresh");
    return true;
  });
  steps.push_back(answerAlert(&error, 0, "plexcart_load_error"));
  steps.push_back(pause(500));
  steps.push_back([&] {
    controltest::ShownAlert a;
    alertsAfterError = controltest::shownAlert(&a) ? 1 : 0;
    openAfterError = app.getDocumentPath() != nullptr;
    return true;
  });
  run(app, steps);
  // The Windows dialog's title also names the folder it shows.
  EXPECT_EQ(dialogTitle.rfind("Open File...", 0), 0u) << dialogTitle;
  EXPECT_EQ(openTitle, "Plexcart - params");
  EXPECT_EQ(buttons, (std::vector<std::string>{"+ All", "- All", "<->", "Edit"}));
  // Width = metric 2 / 2, height = metric 1, gap = metric 0 / 2.
  UScheme scheme;
  const int32 w = scheme.getMetric(2) / 2, h = scheme.getMetric(1), g = scheme.getMetric(0) / 2;
  ASSERT_EQ(frames.size(), 4u);
  for (int32 i = 0; i < 4; ++i)
    EXPECT_EQ(frames[i], URect(g + i * (g + w), g, g + i * (g + w) + w, g + h)) << i;
  // The file no longer opens: the alert names it (the model's last error text is not it).
  EXPECT_EQ(error, "params.qxmxml could not be opened!");
  EXPECT_FALSE(openAfterError);
  EXPECT_EQ(alertsAfterError, 0);
}

// A document with a warning opens the console "Plexcart - Console" in front of the main
// window, but the main window keeps the activation: the menu key typed next (Ctrl+W, real
// input) closes the document without a click into the window first.
TEST_F(PlexcartApplicationTest, TheConsoleOfAWarningLeavesTheMenuKeysToTheMainWindow) {
  const std::string document = folder_.file("warns.qxmxml");
  writeFile(document,
            "<QXMParametersStructure name=\"Main\">\n"
            "\t<Group name=\"Loop\" values=\"x=x+1\">\n"
            "\t\t<Param id=\"x\" name=\"Self\"/>\n"
            "\t</Group>\n"
            "</QXMParametersStructure>\n");
  PApplication app;
  std::string consoleTitle;
  bool mainActiveWithConsole = false;
  Steps steps = {painted(app),
                 [&] {
                   windowtest::activate(app.getMainWindow());
                   return UController::get().getActiveWindow() == app.getMainWindow();
                 },
                 pause(300),
                 [&] {
                   FNPath path(document.c_str(), FPath::kFile);
                   return app.openDocument(&path, 0);
                 },
                 [&] {
                   UWindow* console = app.getConsole()->getWindow();
                   return console && (console->getStateFlags() & UWindow::kPainted) != 0;
                 },
                 pause(300),
                 [&] {
                   UWindow* console = app.getConsole()->getWindow();
                   consoleTitle = console->titleString().text();
                   mainActiveWithConsole =
                       UController::get().getActiveWindow() == app.getMainWindow();
                   windowtest::screenshotScreen(URect(0, 0, 1024, 768), "plexcart_console");
                   windowtest::typeShortcut('w');
                   return true;
                 },
                 [&] { return app.getDocumentPath() == nullptr; }};
  run(app, steps);
  EXPECT_EQ(consoleTitle, "Plexcart - Console");
  EXPECT_TRUE(mainActiveWithConsole);
  EXPECT_EQ(app.getDocumentPath(), nullptr);
}
