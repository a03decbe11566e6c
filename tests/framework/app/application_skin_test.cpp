// The application's skins: a skin file loaded into the UI wizard and remembered in the
// defaults, refused when missing, unreadable or (with a skin manager) another application's;
// the last skin tried before the skin manager's first pack; the background load that the
// end of the start-up waits for, a failed one asking the program to quit; the skin manager's
// "loadSkin" reaching the application.
#include "FDefaultPool.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FSkinManager.h"
#include "TempFolder.h"
#include "UApplication.h"
#include "UController.h"
#include "UIDescription.h"
#include "UIWizard.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {
std::string skinText(const char* name, const char* application) {
  std::string t = "<skin><header><info name=\"Skin-Name\" value=\"";
  t += name;
  t += "\"/>";
  if (application) t += std::string("<info name=\"Application\" value=\"") + application + "\"/>";
  return t + "</header><templates><template name=\"Main\"/></templates></skin>";
}

class ApplicationSkinTest : public ::testing::Test {
protected:
  void SetUp() override {
    temp = std::make_unique<testsupport::TempFolder>("appskin");
    FDefaultPool::get().reset();
    FDefaultPool::get().setFolder(temp->text().c_str());
    savedCompany = FNPath::getCompanyName();
    savedApplication = FNPath::getApplicationName();
    FNPath::setApplicationNames("Test Company", "Plexcart");
    UController::get().clearQuit();
  }
  void TearDown() override {
    UController::get().clearQuit();
    FNPath::setApplicationNames(savedCompany.text(), savedApplication.text());
    FDefaultPool::get().reset();
    temp.reset();
  }
  // A skin file in the temporary folder; its path.
  FNPath write(const char* file, const std::string& text) {
    std::ofstream(temp->file(file), std::ios::binary) << text;
    return FNPath(temp->file(file).c_str(), FPath::kFile);
  }
  static std::string lastSkin() {
    auto* path = static_cast<FNPath*>(
        FDefaultPool::get().getObject("UApplication", "LastSkinfile", "FNPath", 0));
    FString text;
    if (path) (void)path->getFullPath(text);
    return text.text();
  }
  static std::string full(const FNPath& path) {
    FString text;
    (void)path.getFullPath(text);
    return text.text();
  }
  static std::string loadedSkinName() {
    UIDescription* d = UIWizard::instance()->peekDescription();
    FString name;
    if (d) (void)d->getNodeText("Skin-Name", name);
    return name.text();
  }

  std::unique_ptr<testsupport::TempFolder> temp;
  FString savedCompany, savedApplication;
};

TEST_F(ApplicationSkinTest, ASkinFileIsLoadedAndRememberedOnlyWhenItReadsAndIsTheApplications) {
  UApplication app("Plexcart");
  FNPath missing(temp->file("missing.xml").c_str(), FPath::kFile);
  FNPath broken = write("broken.xml", "<skin><header>");
  FNPath other = write("other.xml", skinText("Other", "Another Program"));
  FNPath blue = write("blue.xml", skinText("Blue", "Plexcart"));
  FSkinManager* manager = new FSkinManager;
  struct Case {
    const char* name;
    FNPath* path;
    bool withManager;
    bool loaded;
  };
  const Case cases[] = {
      {"a missing file", &missing, false, false},
      {"a file that does not parse", &broken, false, false},
      {"another application's skin with a manager", &other, true, false},
      {"another application's skin without one", &other, false, true},
      {"this application's skin", &blue, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FDefaultPool::get().reset();
    app.setSkinManager(k.withManager ? manager : nullptr);
    EXPECT_EQ(app.loadSkinFile(k.path, false), k.loaded);
    EXPECT_EQ(lastSkin(), k.loaded ? full(*k.path) : "");
  }
  EXPECT_EQ(loadedSkinName(), "Blue");
  ASSERT_NE(manager->getCurrentPack(), nullptr);
  EXPECT_STREQ(manager->getCurrentPack()->getName().text(), "Blue");
  app.setSkinManager(nullptr);
  manager->dropReference();
}

TEST_F(ApplicationSkinTest, TheLastSkinComesFirstThenTheManagersFirstPack) {
  UApplication app("Plexcart");
  FNPath red = write("red.xml", skinText("Red", "Plexcart"));
  FNPath green = write("green.xml", skinText("Green", "Plexcart"));
  auto* manager = new FSkinManager;
  ASSERT_TRUE(manager->addValidSkinPack(&green));
  ASSERT_TRUE(manager->addValidSkinPack(&red));
  app.setSkinManager(manager);
  // Nothing remembered: the manager's first pack.
  EXPECT_TRUE(app.loadLastSkin(false));
  EXPECT_EQ(loadedSkinName(), "Green");
  // The remembered one first.
  ASSERT_TRUE(app.loadSkinFile(&red, false));
  ASSERT_TRUE(app.loadSkinFile(&green, false));
  auto* remembered = new FNPath(red);
  FDefaultPool::get().setObject("UApplication", "LastSkinfile", remembered, 0);
  EXPECT_TRUE(app.loadLastSkin(false));
  EXPECT_EQ(loadedSkinName(), "Red");
  // A remembered skin that went: the manager's pack again.
  std::remove(temp->file("red.xml").c_str());
  EXPECT_TRUE(app.loadLastSkin(false));
  EXPECT_EQ(loadedSkinName(), "Green");
  // Without a manager and with nothing that loads: no skin.
  app.setSkinManager(nullptr);
  manager->dropReference();
  remembered = new FNPath(red);
  FDefaultPool::get().setObject("UApplication", "LastSkinfile", remembered, 0);
  EXPECT_FALSE(app.loadLastSkin(false));
}

// A manager that knows packs lets only those load; one that knows none refuses nothing. The
// skin its scan found current comes after the remembered one and before its first pack.
TEST_F(ApplicationSkinTest, TheManagersPacksAndItsCurrentPathDecideWhatLoads) {
  UApplication app("Plexcart");
  FNPath red = write("red.xml", skinText("Red", "Plexcart"));
  FNPath green = write("green.xml", skinText("Green", "Plexcart"));
  auto* manager = new FSkinManager;
  app.setSkinManager(manager);
  EXPECT_TRUE(app.loadSkinFile(&red, false)) << "nothing scanned: no pack check";
  EXPECT_EQ(manager->countPacks(), 1) << "the loaded skin became the current pack";
  EXPECT_FALSE(app.loadSkinFile(&green, false)) << "a skin the manager does not know";
  EXPECT_EQ(loadedSkinName(), "Red");
  EXPECT_EQ(lastSkin(), full(red));
  ASSERT_TRUE(manager->addValidSkinPack(&green));
  EXPECT_TRUE(app.loadSkinFile(&green, false));
  EXPECT_EQ(loadedSkinName(), "Green");

  // A scan that finds the current skin "Dark" in the program's "Skins" folder.
  std::filesystem::create_directories(temp->at("app/Skins/Dark"));
  std::ofstream(temp->at("app/Skins/Dark/skin.xml"), std::ios::binary)
      << skinText("Dark", "Plexcart");
  FNPath::setLocationOverride(FNPath::kProgramFolder, temp->text("app").c_str());
  EXPECT_EQ(manager->scanSkins("Dark"), 3);
  FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
  FString current;
  ASSERT_TRUE(manager->getCurrentPath().getFullPath(current));
  EXPECT_EQ(std::string(current.text()),
            full(FNPath(temp->file("app/Skins/Dark/skin.xml").c_str(), FPath::kFile)));
  // The remembered skin first, while the manager knows it.
  FDefaultPool::get().setObject("UApplication", "LastSkinfile", new FNPath(green), 0);
  EXPECT_TRUE(app.loadLastSkin(false));
  EXPECT_EQ(loadedSkinName(), "Green");
  // A remembered skin that the manager does not know: its current path, not its first pack.
  FNPath blue = write("blue.xml", skinText("Blue", "Plexcart"));
  FDefaultPool::get().setObject("UApplication", "LastSkinfile", new FNPath(blue), 0);
  EXPECT_TRUE(app.loadLastSkin(false));
  EXPECT_EQ(loadedSkinName(), "Dark");
  // The current path gone: the first pack.
  std::filesystem::remove_all(temp->at("app/Skins/Dark"));
  EXPECT_TRUE(app.loadLastSkin(false));
  EXPECT_EQ(loadedSkinName(), "Red");
  app.setSkinManager(nullptr);
  manager->dropReference();
}

TEST_F(ApplicationSkinTest, TheEndOfTheStartupWaitsForTheBackgroundLoadAndAFailureAsksToQuit) {
  for (const bool loads : {true, false}) {
    SCOPED_TRACE(loads ? "a skin that loads" : "no skin");
    UController::get().clearQuit();
    FDefaultPool::get().reset();
    FNPath yellow = write("yellow.xml", skinText("Yellow", "Plexcart"));
    if (loads) {
      auto* remembered = new FNPath(yellow);
      FDefaultPool::get().setObject("UApplication", "LastSkinfile", remembered, 0);
    }
    UApplication app("Plexcart");
    EXPECT_EQ(app.getSkinState(), UApplication::kSkinNotStarted);
    app.startSkinLoading();
    EXPECT_TRUE(app.finishStartup());
    EXPECT_EQ(app.getSkinState(), loads ? UApplication::kSkinLoaded : UApplication::kSkinFailed);
    EXPECT_EQ(UController::get().isQuitRequested(), !loads);
  }
}

TEST_F(ApplicationSkinTest, TheSkinManagersLoadRequestReachesTheApplication) {
  UApplication app("Plexcart");
  FNPath violet = write("violet.xml", skinText("Violet", "Plexcart"));
  FSkinManager manager;
  FMessage load("loadSkin");
  load.setObject("path", &violet, false);
  (void)manager.handleMessage(load);
  EXPECT_EQ(loadedSkinName(), "Violet");
  EXPECT_EQ(lastSkin(), full(violet));
}
} // namespace
