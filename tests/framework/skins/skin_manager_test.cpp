// Skin packs and the skin manager: the "Skins" folder beside the program or above it, the
// packs it accepts (folders with a "skin.xml" and skin XML files that name this
// application), their information, the current pack, the list value and menu, and the
// menu choice that asks for a skin through the messenger.
#include "FMessage.h"
#include "FMessenger.h"
#include "FNPath.h"
#include "FSkinManager.h"
#include "TempFolder.h"
#include "UDIBitmap.h"
#include "UMenu.h"
#include "UStringValue.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
// Writes a small skin with an author, one template and the given name. The arguments go into the
// XML as they are, without escaping, so they must not contain quotes, "&" or "<". A null
// application leaves the entry out entirely, which is different from an empty one.
std::string skinText(const char* name, const char* application) {
  std::string t = "<skin><header><info name=\"Skin-Name\" value=\"";
  t += name;
  t += "\"/><info name=\"Author\" value=\"A. Writer\"/>";
  if (application) t += std::string("<info name=\"Application\" value=\"") + application + "\"/>";
  return t + "</header><templates><template name=\"Main\"/></templates></skin>";
}

class SkinManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // These names belong to the whole process, not to one test, so they are saved here and given
    // back in TearDown.
    savedCompany_ = FNPath::getCompanyName();
    savedApplication_ = FNPath::getApplicationName();
    FNPath::setApplicationNames("Test Company", "Plexcart");
    program("app");
  }
  void TearDown() override {
    // Null takes the override away. TearDown runs before the fixture's members are destroyed, so
    // the program folder no longer points into the temporary folder when that object goes.
    FNPath::setLocationOverride(FNPath::kProgramFolder, nullptr);
    FNPath::setApplicationNames(savedCompany_.text(), savedApplication_.text());
    FSkinManager::setSkinLoader(nullptr);
  }
  // Makes the folder and presents it as the program's own. A test may call this again to move the
  // program, and the latest call counts.
  void program(const std::string& relative) {
    std::filesystem::create_directories(temp_.at(relative));
    FNPath::setLocationOverride(FNPath::kProgramFolder, temp_.text(relative).c_str());
  }
  void file(const std::string& relative, const std::string& text) {
    std::filesystem::create_directories(temp_.at(relative).parent_path());
    // Binary mode keeps the text byte for byte. The stream is a temporary that closes at the end
    // of the statement, so the file is complete before a scan reads it.
    std::ofstream(temp_.at(relative), std::ios::binary) << text;
  }
  FNPath pathOf(const std::string& relative) {
    return FNPath(temp_.file(relative).c_str(), FPath::kFile);
  }
  testsupport::TempFolder temp_{"skinpacks"};
  FString savedCompany_, savedApplication_;
};

TEST_F(SkinManagerTest, AFolderPackNamingTheApplicationInAnyCase) {
  // The application's name, "Plexcart", stands inside a longer text and in capitals, yet the pack
  // must be accepted. The two files after it must add nothing: a folder without a "skin.xml" and a
  // plain text file.
  file("app/Skins/Dark/skin.xml", skinText("Dark Night", "the PLEXCART tool"));
  file("app/Skins/Empty/readme.txt", "no skin");
  file("app/Skins/notes.txt", "text");
  FSkinManager m;
  EXPECT_EQ(m.scanSkins(""), 1);
  FSkinPack* pack = m.packAt(0);
  ASSERT_NE(pack, nullptr);
  EXPECT_STREQ(pack->getPath()->getName().text(), "skin.xml");
  EXPECT_TRUE(
      pack->getPath()->isEqual(&static_cast<const FPath&>(pathOf("app/Skins/Dark/skin.xml"))));
  FString text;
  pack->getDisplayText(text);
  // The text joins the skin's name and its file name, which tells packs with the same skin name
  // but different files apart.
  EXPECT_STREQ(text.text(), "Dark Night - skin.xml");
  EXPECT_STREQ(pack->getAuthor().text(), "A. Writer");
  // Scanning again adds nothing: packs of equal paths are one.
  EXPECT_EQ(m.scanSkins(""), 1);
  // Paths are equal whatever the letter case of their folder and name.
  FNPath upper(temp_.file("app/SKINS/dark/SKIN.XML").c_str(), FPath::kFile);
  FSkinPack other(&upper);
  EXPECT_TRUE(pack->isEqual(&other));
  EXPECT_TRUE(m.containsSkinPack(&upper));
  FNPath elsewhere(temp_.file("app/Skins/Light/skin.xml").c_str(), FPath::kFile);
  FSkinPack third(&elsewhere);
  EXPECT_FALSE(pack->isEqual(&third));
}

TEST_F(SkinManagerTest, SkinsOfOtherApplicationsOrWithoutOneAreNotAdded) {
  // Four files test the filter: another application, no application, XML that breaks off in the
  // middle, and one that fits. The broken file must not stop the scan from finding the good one.
  file("app/Skins/Other.xml", skinText("Other", "Some Editor"));
  file("app/Skins/None.xml", skinText("None", nullptr));
  file("app/Skins/Broken.xml", "<skin><header><info name=\"Skin-Name\"");
  file("app/Skins/Good.xml", skinText("Good", "Plexcart"));
  FSkinManager m;
  EXPECT_EQ(m.scanSkins(""), 1);
  EXPECT_STREQ(m.packAt(0)->getName().text(), "Good");
  FNPath none = pathOf("app/Skins/None.xml");
  EXPECT_FALSE(m.validatePath(&none, false));
  EXPECT_FALSE(m.addValidSkinPack(&none));
  // A refused path must leave the list as it was.
  EXPECT_FALSE(m.containsSkinPack(&none));
  FNPath good = pathOf("app/Skins/Good.xml");
  EXPECT_TRUE(m.containsSkinPack(&good));
}

TEST_F(SkinManagerTest, TheCurrentNameSetsTheCurrentPath) {
  file("app/Skins/Dark/skin.xml", skinText("Dark", "Plexcart"));
  FSkinManager m;
  // "Dark" is both the skin's name and its folder's name, while the file itself is called
  // "skin.xml". The result has to be the path of the file.
  m.scanSkins("Dark");
  EXPECT_TRUE(
      m.getCurrentPath().isEqual(&static_cast<const FPath&>(pathOf("app/Skins/Dark/skin.xml"))));
  FSkinManager other;
  other.scanSkins("Nothing");
  // A name that matches no pack is not dropped: it becomes the name of the current path.
  EXPECT_STREQ(other.getCurrentPath().getName().text(), "Nothing");
}

TEST_F(SkinManagerTest, SkinsFolderUpToThreeLevelsAbove) {
  // The skins lie in "a/Skins", so the programs are one, two, three and four levels below "a". The
  // search still succeeds from the third and gives up at the fourth.
  const struct {
    const char* program;
    int32 packs;
  } cases[] = {{"a/b", 1}, {"a/b/c", 1}, {"a/b/c/d", 1}, {"a/b/c/d/e", 0}};
  file("a/Skins/Good.xml", skinText("Good", "Plexcart"));
  for (const auto& c : cases) {
    program(c.program);
    FSkinManager m;
    EXPECT_EQ(m.scanSkins(""), c.packs) << c.program;
  }
}

TEST_F(SkinManagerTest, CurrentPackListAndMenu) {
  for (const char* name : {"One", "Two", "Three"})
    file(std::string("app/Skins/") + name + ".xml", skinText(name, "Plexcart"));
  FSkinManager m;
  ASSERT_EQ(m.scanSkins(""), 3);
  // The pack is taken by position and its name is never assumed, because the order in which a
  // folder lists its files is not fixed.
  FSkinPack* second = m.packAt(1);
  m.setCurrentPack(second->getPath(), nullptr);
  EXPECT_EQ(m.getCurrentPack(), second);
  EXPECT_EQ(m.countPacks(), 3);
  UStringListValue* list = m.makeSkinList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->countStrings(), 3);
  // The list's value is the position of the current pack, which was set to index 1 above.
  EXPECT_EQ(list->getIntValue(), 1);
  FString text;
  second->getDisplayText(text);
  EXPECT_STREQ(list->getString(1), text.text());
  list->release();
  UMenuItem* menu = m.makeSkinMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->getSubMenu(), nullptr);
  EXPECT_STREQ(menu->getTitle().text(), "Skins");
  menu->release();
  // A path not in the list becomes a new current pack.
  file("elsewhere/skin.xml", skinText("Elsewhere", "Plexcart"));
  FNPath elsewhere = pathOf("elsewhere/skin.xml");
  m.setCurrentPack(&elsewhere, nullptr);
  EXPECT_EQ(m.countPacks(), 4);
  // The new pack goes to the end, so the positions of the three found earlier stay valid.
  EXPECT_EQ(m.getCurrentPack(), m.packAt(3));
}

// The loader is a plain function pointer and cannot carry data of its own, so the path it received
// is passed to the test through this variable.
FPath* gLoaded = nullptr;
bool recordLoad(FPath* path, bool) {
  // A copy is kept so that the checks after the delivery do not depend on how long the messenger's
  // path lives. The test releases it.
  gLoaded = static_cast<FPath*>(path->clone());
  return true;
}

// Choosing a menu item only posts the request; the skin loads when the messenger delivers.
TEST_F(SkinManagerTest, AMenuChoiceAsksForTheSkinThroughTheMessenger) {
  for (const char* name : {"One", "Two", "Three"})
    file(std::string("app/Skins/") + name + ".xml", skinText(name, "Plexcart"));
  auto* m = new FSkinManager;
  ASSERT_EQ(m->scanSkins(""), 3);
  FSkinManager::setSkinLoader(&recordLoad);
  ASSERT_NE(gMessenger, nullptr);
  FMessage choice(1002);
  // The tag is the position of the pack, so 2 asks for the third one.
  choice.setInt("Tag", 2);
  EXPECT_EQ(m->handleMessage(choice), 1);
  // Nothing may be loaded yet. The flush below delivers the posted request, and the loader runs
  // then.
  EXPECT_EQ(gLoaded, nullptr);
  gMessenger->flush();
  ASSERT_NE(gLoaded, nullptr);
  EXPECT_TRUE(gLoaded->isEqual(m->packAt(2)->getPath()));
  gLoaded->release();
  // Cleared so that the last check can tell that no second load took place.
  gLoaded = nullptr;
  // A tag without a pack does nothing.
  choice.setInt("Tag", 7);
  EXPECT_EQ(m->handleMessage(choice), 1);
  gMessenger->flush();
  EXPECT_EQ(gLoaded, nullptr);
  m->release();
}
} // namespace

// A pack's copy has its texts and shares its path and preview; a manager's copy has copies
// of the packs, and its current pack is its own copy of the current one.
TEST_F(SkinManagerTest, CopiesOfPacksAndManagersKeepTheirOwnCurrentPack) {
  file("app/Skins/Dark/skin.xml", skinText("Dark Night", "Plexcart"));
  file("app/Skins/Light.xml", skinText("Light Day", "Plexcart"));
  FSkinManager m;
  ASSERT_EQ(m.scanSkins(""), 2);
  FSkinPack* pack = m.packAt(0);
  // The references are counted through the test: one from new, a second taken by the pack, a third
  // by the pack's copy. Dropping the copy brings the count back to 2, and the test gives up its
  // own at the end.
  auto* preview = new UDIBitmap(UPoint(2, 2), 32, nullptr);
  pack->setPreview(preview);
  auto* copy = static_cast<FSkinPack*>(pack->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getPath(), pack->getPath());
  EXPECT_EQ(copy->getPreview(), preview);
  EXPECT_EQ(preview->getRefCount(), 3);
  EXPECT_EQ(copy->getName(), pack->getName());
  EXPECT_EQ(copy->getAuthor(), FString("A. Writer"));
  EXPECT_TRUE(copy->isEqual(pack));
  copy->dropReference();
  EXPECT_EQ(preview->getRefCount(), 2);

  // The second pack is made current, so a copy that simply fell back to its first pack would be
  // noticed.
  m.setCurrentPack(m.packAt(1)->getPath(), nullptr);
  auto* other = static_cast<FSkinManager*>(m.clone());
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->countPacks(), 2);
  // The copied manager must have a different object that is equal by path, and its current pack
  // has to be that object, not the one in the original's list.
  EXPECT_NE(other->packAt(1), m.packAt(1));
  EXPECT_TRUE(other->packAt(1)->isEqual(m.packAt(1)));
  EXPECT_EQ(other->getCurrentPack(), other->packAt(1));
  other->dropReference();
  // The copy is gone by now, and the original must still have its own current pack.
  EXPECT_EQ(m.getCurrentPack(), m.packAt(1));
  preview->dropReference();
}
