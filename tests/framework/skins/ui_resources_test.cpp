// The drawing objects a description makes from its resource nodes, read from a skin folder
// through its file system: bitmaps, film strips sharing a bitmap resource, sections, bitmap
// fonts; paths that leave the folder; skin bitmaps and skin icons that follow the program's
// skin.
#include "FClassRegistry.h"
#include "FDefaultPool.h"
#include "FNPath.h"
#include "FVFileSystem.h"
#include "SkinTestFiles.h"
#include "TempFolder.h"
#include "UAnimation.h"
#include "UBitmapCollection.h"
#include "UBitmapFont.h"
#include "UColor.h"
#include "UColorTheme.h"
#include "UDIBitmap.h"
#include "UFilmStrip.h"
#include "UIDescription.h"
#include "UIParser.h"
#include "UIResourceNodes.h"
#include "IController.h"
#include "UIWizard.h"
#include "UScheme.h"
#include "UScrollDisplay.h"
#include "UTextDisplay.h"
#include "CmString.h"
#include "UCustomImage.h"
#include "UView.h"
#include "UWindowShape.h"
#include "UIconDict.h"
#include "USkinBitmap.h"
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {
using skintest::bmp;

void write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class SkinFolder : public ::testing::Test {
protected:
  void SetUp() override {
    write(tmp_.at("skin/strip.bmp"), bmp(8, 32, 0x336699));
    write(tmp_.at("skin/sub/digits.bmp"), bmp(4, 40, 0xFFFFFF));
    write(tmp_.at("outside.bmp"), bmp(4, 4, 0));
    FNPath folder(tmp_.text("skin").c_str(), FPath::kFolder);
    fileSystem_ = new FVFileSystem(&folder, true);
  }
  void TearDown() override {
    ISkinDependent::setSkinDescription(nullptr);
    fileSystem_->dropReference();
  }
  UIDescription* load(const std::string& text) {
    UIParser parser(text.data(), static_cast<int32>(text.size()));
    EXPECT_TRUE(parser.parse(nullptr));
    UIDescription* d = parser.takeDescription(true);
    d->setFileSystem(fileSystem_, nullptr);
    return d;
  }
  testsupport::TempFolder tmp_{"skins"};
  FFileSystem* fileSystem_ = nullptr;
};

TEST_F(SkinFolder, BitmapsFilmStripsAndSections) {
  UIDescription* d = load(
      "<resources><bitmap name=\"strip\" path=\"strip.bmp\" mask=\"#FF00FF\"/>"
      "<filmstrip name=\"shared\" path=\"strip\" framecount=\"4\"/>"
      "<filmstrip name=\"own\" path=\"strip.bmp\" framecount=\"2\"/>"
      "<section name=\"top\" path=\"strip\" rect=\"0,0,8,8\"/>"
      "<section name=\"ref\" path=\"strip\" data=\"reference\" rect=\"0,8,8,16\"/>"
      "<bitmap name=\"up\" path=\"../outside.bmp\"/><bitmap name=\"abs\" path=\"/etc/hosts\"/>"
      "<bitmap name=\"missing\" path=\"none.bmp\"/></resources>");
  UBitmap* strip = d->getBitmap("strip", true);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->getWidth(), 8);
  EXPECT_EQ(strip->getHeight(), 32);
  EXPECT_TRUE(strip->hasTransparentColor());
  // The film strip over a bitmap resource shares the resource's object.
  auto* shared = static_cast<UFilmStrip*>(CmObjectCast("UFilmStrip", d->getBitmap("shared", true)));
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->getStrip(), strip);
  EXPECT_EQ(d->getBitmap("strip", true), strip);
  auto* own = static_cast<UFilmStrip*>(CmObjectCast("UFilmStrip", d->getBitmap("own", true)));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own->getStrip(), strip);
  UBitmap* top = d->getBitmap("top", true);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getHeight(), 8);
  EXPECT_TRUE(CmObjectCast("UBitmapSection", d->getBitmap("ref", true)) != nullptr);
  // Paths that leave the skin's folder open nothing.
  EXPECT_EQ(d->getBitmap("up", true), nullptr);
  EXPECT_EQ(d->getBitmap("abs", true), nullptr);
  EXPECT_EQ(d->getBitmap("missing", true), nullptr);
  EXPECT_EQ(d->getBitmap("", true), nullptr);
  d->dropReference();
}

// A collection takes its bitmap children in order (each made once and held by its node); an
// animation over a film strip resource is a film strip animation with the node's mode, any
// other falls back to the framework's animation of its name; the header's preview bitmap is
// its "Preview-Bitmap"; a bitmap object let go is forgotten by the first node holding it.
TEST_F(SkinFolder, CollectionsAnimationsPreviewAndReleasedObjects) {
  UIDescription* d = load(
      "<header><bitmap name=\"Preview-Bitmap\" path=\"sub/digits.bmp\"/></header>"
      "<resources><bitmap name=\"strip\" path=\"strip.bmp\"/>"
      "<filmstrip name=\"film\" path=\"strip\" framecount=\"4\"/>"
      "<animation name=\"spin\" bitmap=\"film\" mode=\"repeat|backward\"/>"
      "<animation name=\"flat\" bitmap=\"strip\"/>"
      "<collection name=\"pair\"><bitmap name=\"c1\" path=\"strip.bmp\"/>"
      "<bitmap name=\"c2\" path=\"missing.bmp\"/><bitmap name=\"c3\" path=\"sub/digits.bmp\"/>"
      "</collection><collection name=\"none\"><bitmap name=\"n1\" path=\"missing.bmp\"/>"
      "</collection></resources>");
  UBitmapCollection* pair = d->getBitmapCollection("pair");
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(pair->count(), 2) << "the bitmap without a file is left out";
  EXPECT_EQ(pair->at(0)->getHeight(), 32);
  EXPECT_EQ(pair->at(1)->getHeight(), 40);
  EXPECT_EQ(d->getBitmapCollection("pair"), pair) << "made once";
  EXPECT_EQ(d->getBitmapCollection("none"), nullptr);
  EXPECT_EQ(d->getBitmapCollection("strip"), nullptr);

  UView view;
  UAnimation* spin = d->createAnimation("spin", &view, nullptr);
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(spin->isTypeOf("UFilmStripAnimation"));
  EXPECT_EQ(spin->getFlags() & 0xFF, 0x21);
  spin->dropReference();
  // Not over a film strip, nor a node at all: the framework's animation of the name, which
  // for these names and no animated bitmap is none.
  EXPECT_EQ(d->createAnimation("flat", &view, nullptr), nullptr);
  EXPECT_EQ(d->createAnimation("blend", &view, nullptr), nullptr);

  UBitmap* preview = d->getPreviewBitmap();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->getHeight(), 40);
  EXPECT_EQ(d->getPreviewBitmap(), preview);

  // The node's reference goes to the caller that lets the object go.
  UBitmap* strip = d->getBitmap("strip", true);
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(d->releaseBitmapObject(strip));
  EXPECT_EQ(d->findBitmapNode("strip")->getBitmapObject(), nullptr);
  EXPECT_FALSE(d->releaseBitmapObject(strip));
  strip->dropReference();
  d->dropReference();
}

// Preloading makes every resource's object and lets the temporary bitmaps' objects go again.
TEST_F(SkinFolder, PreloadingReleasesTheTemporaryBitmaps) {
  UIDescription* d = load(
      "<resources><bitmap name=\"kept\" path=\"strip.bmp\"/>"
      "<bitmap name=\"once\" path=\"strip.bmp\" data=\"temporary\"/></resources>");
  d->preloadResources();
  ASSERT_NE(d->findBitmapNode("kept"), nullptr);
  EXPECT_NE(d->findBitmapNode("kept")->getBitmapObject(), nullptr);
  ASSERT_NE(d->findBitmapNode("once"), nullptr);
  EXPECT_EQ(d->findBitmapNode("once")->getBitmapObject(), nullptr);
  // Asked for later, it is made again.
  EXPECT_NE(d->getBitmap("once", true), nullptr);
  d->dropReference();
}

// A window shape takes the areas whose bitmaps have a mask colour and skips the others; a
// shape without areas is none.
TEST_F(SkinFolder, WindowShapesSkipAreasWithoutAMask) {
  UIDescription* d = load(
      "<resources><bitmap name=\"masked\" path=\"strip.bmp\" mask=\"#FF00FF\"/>"
      "<bitmap name=\"plain\" path=\"strip.bmp\"/>"
      "<shape name=\"s\"><area bitmap=\"plain\"/><area bitmap=\"masked\"/>"
      "<area bitmap=\"none\"/></shape><shape name=\"empty\"/></resources>");
  UComplexWindowShape* shape = d->getWindowShape("s");
  ASSERT_NE(shape, nullptr);
  ASSERT_NE(shape->getContainer(), nullptr);
  EXPECT_EQ(shape->getContainer()->countSubviews(), 1);
  EXPECT_EQ(d->getWindowShape("s"), shape) << "made once";
  EXPECT_EQ(d->getWindowShape("empty"), nullptr);
  d->dropReference();
}

TEST_F(SkinFolder, BitmapFontWidths) {
  struct Case {
    const char* name;
    const char* widths;
    int32 a, b;
  };
  // The cells stand one below the other, 4 pixels wide.
  const Case cases[] = {{"pixels and a fraction", "A=5;B=0.5;", 5, 2},
                        {"the last entry without its end", "A=5;B=0.5", 5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDescription* d =
        load(std::string("<resources><bitmap name=\"digits\" path=\"sub/digits.bmp\"/>"
                         "<bitmapfont name=\"f\" bitmap=\"digits\" chars=\"ABCDEFGHIJ\" "
                         "charwidth=\"") +
             c.widths + "\"/></resources>");
    UBitmapFont* font = d->getBitmapFont("f");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCellWidth(), 4);
    EXPECT_EQ(font->getStringWidth("A"), c.a);
    EXPECT_EQ(font->getStringWidth("B"), c.b);
    d->dropReference();
  }
}

// No values: the scroll displays make their own.
class NoValues : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
};

// A scroll display in a bitmap font scrolls over the list background, unless the font's
// picture has a transparent colour.
TEST_F(SkinFolder, AScrollDisplaysBackgroundFollowsItsFontsTransparency) {
  UIDescription* d = load(
      "<resources><bitmap name=\"masked\" path=\"strip.bmp\" mask=\"#FF00FF\"/>"
      "<bitmap name=\"plain\" path=\"sub/digits.bmp\"/>"
      "<bitmapfont name=\"clear\" bitmap=\"masked\" chars=\"AB\"/>"
      "<bitmapfont name=\"solid\" bitmap=\"plain\" chars=\"AB\"/></resources>"
      "<templates><template name=\"t\" size=\"0,0,100,40\">"
      "<scrolldisplay bitmapfont=\"clear\" size=\"0,0,100,20\"/>"
      "<scrolldisplay bitmapfont=\"solid\" size=\"0,20,100,20\"/></template></templates>");
  UIWizard wizard;
  wizard.setDescription(d);
  d->dropReference();
  // A list background of its own, told apart from every other.
  UScheme* scheme = UScheme::getCurrent();
  const UColor saved = scheme->getBrush(28).getColor();
  UColor marked;
  ASSERT_TRUE(UColor::fromText("#123456", marked));
  scheme->setColor(28, marked);
  NoValues controller;
  UView* root = wizard.createViewFromTemplate("t", &controller);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countSubviews(), 2);
  auto* clear = dynamic_cast<UScrollDisplay*>(root->getSubview(0));
  auto* solid = dynamic_cast<UScrollDisplay*>(root->getSubview(1));
  ASSERT_NE(clear, nullptr);
  ASSERT_NE(solid, nullptr);
  auto* solidText = dynamic_cast<UTextDisplay*>(solid->getFirstDisplay());
  auto* clearText = dynamic_cast<UTextDisplay*>(clear->getFirstDisplay());
  ASSERT_NE(solidText, nullptr);
  ASSERT_NE(clearText, nullptr);
  EXPECT_TRUE(solidText->getBackgroundBrush().getColor() == marked);
  EXPECT_FALSE(clearText->getBackgroundBrush().getColor() == marked);
  root->dropReference();
  scheme->setColor(28, saved);
}

TEST_F(SkinFolder, SkinBitmapsFollowTheSkin) {
  UIDescription* first = load("<resources><bitmap name=\"logo\" path=\"strip.bmp\"/></resources>");
  UIDescription* second =
      load("<resources><bitmap name=\"logo\" path=\"sub/digits.bmp\"/></resources>");
  USkinBitmap before("logo");
  EXPECT_FALSE(before.isResolved());
  EXPECT_EQ(before.getWidth(), 0);
  ISkinDependent::setSkinDescription(first);
  USkinBitmap logo("logo");
  EXPECT_EQ(logo.getWidth(), 8);
  UIconDict icons;
  CmString type("skinned");
  ASSERT_TRUE(icons.setSkinIcon(&type, "logo", UIconDict::kSmall));
  ASSERT_NE(icons.iconFor(&type, UIconDict::kSmall), nullptr);
  EXPECT_EQ(icons.iconFor(&type, UIconDict::kSmall)->getWidth(), 8);
  ISkinDependent::setSkinDescription(second);
  ISkinDependent::notifySkinChanged();
  EXPECT_EQ(logo.getHeight(), 40);
  EXPECT_TRUE(before.isResolved());
  EXPECT_EQ(icons.iconFor(&type, UIconDict::kSmall)->getHeight(), 40);
  // A clone keeps its picture but no longer follows the skin.
  CmObject* copy = logo.clone();
  ISkinDependent::setSkinDescription(first);
  ISkinDependent::notifySkinChanged();
  EXPECT_EQ(static_cast<UBitmap*>(copy)->getHeight(), 40);
  copy->dropReference();
  first->dropReference();
  second->dropReference();
}
} // namespace

namespace {
TEST(SkinClasses, RegisteredWithTheirParents) {
  struct Case {
    const char* name;
    const char* parent;
  };
  const Case cases[] = {{"UIDescription", "CmObject"},
                        {"USkinBitmap", "UBitmap"},
                        {"USkinBitmapCollection", "UBitmapCollection"},
                        {"UHelpButton", "UTextButton"}};
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmObject* made = registry->createObject(c.name);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), c.name);
    EXPECT_TRUE(made->isTypeOf(c.parent));
    made->dropReference();
  }
}
} // namespace

namespace {
TEST_F(SkinFolder, CustomImageKeysHoldTheSkinsName) {
  struct Case {
    const char* name;
    const char* header;
    const char* key;
  };
  const Case cases[] = {{"named skin", "<header><info name=\"Skin-Name\" value=\"Blue\"/></header>",
                         "UCustomImage\\Blue"},
                        {"skin without a name", "<header/>", "UCustomImage"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIDescription* d = load(c.header);
    ISkinDependent::setSkinDescription(d);
    UView parent(URect(0, 0, 100, 100), nullptr);
    UCustomImage image(URect(0, 0, 10, 10), nullptr, 0, nullptr);
    image.onAttached(&parent);
    EXPECT_STREQ(image.getKeyName(), c.key);
    ISkinDependent::setSkinDescription(nullptr);
    d->dropReference();
  }
}
// A theme bitmap is its file's picture tinted with the current theme's item of its group.
TEST_F(SkinFolder, ThemeBitmapsAreTintedByTheirGroup) {
  write(tmp_.at("skin/white.bmp"), bmp(4, 4, 0xFFFFFF));
  UColorThemeManager& themes = UColorThemeManager::get();
  themes.selectTheme("Tinted skin");
  UColorThemeItem* item = themes.getCurrentTheme()->findItem("Leds", true);
  item->setColor(UColor(0xFF8000));
  UIDescription* d =
      load("<resources><themebitmap name=\"led\" path=\"white.bmp\" group=\"Leds\"/></resources>");
  auto* led =
      static_cast<UColorThemeBitmap*>(CmObjectCast("UColorThemeBitmap", d->getBitmap("led", true)));
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->getWidth(), 4);
  EXPECT_EQ(led->getDepth(), 32);
  const uint8* pixel = static_cast<UDIBitmap*>(led->getDelegate())->rowFromTop(2);
  EXPECT_EQ(pixel[2], 0xFF);
  EXPECT_EQ(pixel[1], 0x80);
  EXPECT_EQ(pixel[0], 0x00);
  d->dropReference();
  // The path may name another bitmap resource instead of a file: a device-independent bitmap
  // is tinted the same way, any other kind of bitmap gives no object.
  d = load(
      "<resources><bitmap name=\"white\" path=\"white.bmp\"/>"
      "<filmstrip name=\"strip\" path=\"white.bmp\" framecount=\"2\"/>"
      "<themebitmap name=\"byname\" path=\"white\" group=\"Leds\"/>"
      "<themebitmap name=\"ofstrip\" path=\"strip\" group=\"Leds\"/></resources>");
  auto* byName = static_cast<UColorThemeBitmap*>(
      CmObjectCast("UColorThemeBitmap", d->getBitmap("byname", true)));
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->getWidth(), 4);
  const uint8* tinted = static_cast<UDIBitmap*>(byName->getDelegate())->rowFromTop(1);
  EXPECT_EQ(tinted[2], 0xFF);
  EXPECT_EQ(tinted[1], 0x80);
  EXPECT_EQ(tinted[0], 0x00);
  EXPECT_NE(d->getBitmap("strip", true), nullptr);
  EXPECT_EQ(d->getBitmap("ofstrip", true), nullptr);
  d->dropReference();
  themes.removeTheme("Tinted skin");
  // Looking for the theme's stored state made its (empty) group in the defaults.
  FDefaultPool::get().reset();
}
} // namespace
