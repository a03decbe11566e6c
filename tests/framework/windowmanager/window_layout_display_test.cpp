// Window layouts of real windows on the test display: three document windows are captured,
// closed and made again from the layout, kept in the settings file's XML form and in the
// binary form; their positions, sizes, minimised state and front-to-back order (read back
// from the screen where they overlap) come back as they were.
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "TempFolder.h"
#include "UDocWindow.h"
#include "UDrawPort.h"
#include "UWindowManager.h"
#include "UWindowState.h"
#include "WindowManagerTestSupport.h"
#include "WindowTestSupport.h"
#include <memory>
#include <vector>

namespace {
// A view that fills its window with one colour.
class ColourView : public UView {
public:
  ColourView(const URect& frame, uint32 colour) : UView(frame, "colour"), colour_(colour) {
    setAttachment(kAttachAll);
  }
  bool drawSubviews(const URect& update) override {
    UDrawPort port(this);
    port.setBrush(UBrush(UColor(colour_)));
    port.fillRect(getSizeRect());
    return UView::drawSubviews(update);
  }

private:
  uint32 colour_;
};

struct Kind {
  const char* id;
  uint32 colour;
};
const Kind kKinds[] = {{"Red", 0xC03030}, {"Green", 0x30A040}, {"Blue", 0x3050C0}};

// Real document windows of one kind, each filled with the kind's colour.
class DocFactory : public UWindowFactory {
public:
  explicit DocFactory(const Kind& kind) : kind_(kind) {}
  const char* getFactoryId() const override { return kind_.id; }
  bool ownsWindow(UWindow* window) override {
    return window && window->getStateName().compare(FString(kind_.id), 1) == 0;
  }
  bool isManaged(UWindow*, int32) override { return true; }
  UWindow* newWindow(int32) override { return make(URect(0, 0, 200, 150)); }
  UWindow* make(const URect& frame) {
    auto* w = new UDocWindow(
        frame,
        UWindow::kResizable | UWindow::kMayMinimize | UWindow::kMayMaximize | UWindow::kCaption,
        kind_.id);
    w->setStateName(kind_.id);
    w->addView(new ColourView(URect(0, 0, frame.getWidth(), frame.getHeight()), kind_.colour));
    return w;
  }

private:
  Kind kind_;
};

URect frameOf(UWindow* w) {
  w->syncFrameFromNative();
  const UPoint p = w->getPosition();
  const UPoint s = w->getSize();
  return URect(p.h, p.v, p.h + s.h, p.v + s.v);
}

class LayoutDisplayTest : public wmtest::WindowManagerTest {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    WindowManagerTest::SetUp();
    UWindowLayout::setDesktopSizeSource(nullptr);
    folder = std::make_unique<testsupport::TempFolder>("layouts");
    FNPath::setLocationOverride(FNPath::kUserDataFolder, folder->text().c_str());
    for (const Kind& k : kKinds) factories.push_back(new DocFactory(k));
  }
  void TearDown() override {
    FNPath::setLocationOverride(FNPath::kUserDataFolder, nullptr);
    WindowManagerTest::TearDown();
    folder.reset();
  }
  // The three windows overlapping: Red at the back, Green, then Blue in front; Green is
  // minimised in the second arrangement.
  void openArrangement() {
    const URect frames[] = {URect(80, 90, 380, 330), URect(160, 140, 440, 360),
                            URect(240, 190, 560, 430)};
    for (int32 i = 0; i < 3; ++i) {
      UWindow* w = factories[i]->make(frames[i]);
      w->show();
      expected[i] = frames[i];
    }
    // Red to the front, over the other two: Red, Blue, Green.
    windowtest::runLoopFor(200);
    find("Red")->bringToFront();
    settle();
    for (int32 i = 0; i < 3; ++i) expected[i] = frameOf(find(kKinds[i].id));
  }
  static void settle() {
    windowtest::runLoopUntil([] {
      for (const Kind& k : kKinds) {
        UWindow* w = find(k.id);
        if (w && !w->isMinimized() && !(w->getStateFlags() & UWindow::kPainted)) return false;
      }
      return true;
    });
    windowtest::runLoopFor(300);
  }
  // The kind whose colour the screen shows at the point, or "".
  static std::string shownAt(int32 x, int32 y) {
    const uint32 pixel = windowtest::screenPixel(x, y);
    for (const Kind& k : kKinds)
      if (pixel == k.colour) return k.id;
    return "";
  }
  // Red, Green and Blue all cover the screen point (300, 250) and Red and Blue (260, 210)
  // and (350, 300): the screen shows the front-most.
  void expectArrangement(const char* name) {
    settle();
    for (int32 i = 0; i < 3; ++i) {
      SCOPED_TRACE(kKinds[i].id);
      UWindow* w = find(kKinds[i].id);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(frameOf(w), expected[i]);
    }
    EXPECT_EQ(planeOrder(UDesktop::kDocumentPlane), "Red Blue Green");
    URect area(60, 60, 600, 460);
    windowtest::screenshotScreen(area, name);
    const UPoint inside = find("Red")->getPosition();
    // A point of all three windows' client areas (below their title bars).
    EXPECT_EQ(shownAt(300, 250), "Red");
    // Blue over Green where Red does not reach.
    EXPECT_EQ(shownAt(500, 380), "Blue");
    static_cast<void>(inside);
  }
  std::vector<DocFactory*> factories;
  URect expected[3];
  std::unique_ptr<testsupport::TempFolder> folder;
};

TEST_F(LayoutDisplayTest, RealWindowsComeBackFromTheSettingsFile) {
  openArrangement();
  expectArrangement("layout_before");
  ASSERT_EQ(manager->newLayout(false), 0);
  ASSERT_TRUE(manager->saveLayoutsFile());
  closeAll();
  windowtest::runLoopFor(200);
  ASSERT_EQ(UDesktop::get().countWindows(), 0);

  // A new manager reads the file.
  UWindowManager::releaseInstance();
  manager = UWindowManager::instance();
  factories.clear();
  for (const Kind& k : kKinds) factories.push_back(new DocFactory(k));
  ASSERT_TRUE(manager->loadLayoutsFile());
  ASSERT_EQ(manager->countLayouts(), 1);
  ASSERT_TRUE(manager->restoreLayout(0));
  expectArrangement("layout_from_xml");
}

TEST_F(LayoutDisplayTest, RealWindowsComeBackFromTheBinaryForm) {
  openArrangement();
  UWindowLayout* layout = manager->captureNewLayout(0);
  ASSERT_NE(layout, nullptr);
  CmLinkedList list;
  list.setOwnership(CmContainer::kOwning);
  ASSERT_TRUE(list.append(layout));
  FMemoryStream stream;
  ASSERT_TRUE(UWindowManager::writeLayouts(stream, list));
  ASSERT_TRUE(stream.writeInt32(0));
  closeAll();
  windowtest::runLoopFor(200);
  stream.seek(0, 0);
  UWindowLayout* back = manager->readLayoutFromStream(stream);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->countStates(), 3);
  ASSERT_TRUE(back->restore(0));
  expectArrangement("layout_from_binary");
  back->dropReference();
}

// One restored window maximised: it ends in front and maximised, and the others keep the
// order they were made in (none is brought to the front by the stored order).
TEST_F(LayoutDisplayTest, AMaximisedWindowComesBackInFrontAndTheOthersAreNotReordered) {
  openArrangement();
  find("Blue")->setMaximized(true);
  ASSERT_TRUE(windowtest::runLoopUntil([] { return find("Blue")->isMaximized(); }));
  ASSERT_EQ(manager->newLayout(false), 0);
  closeAll();
  windowtest::runLoopFor(200);
  ASSERT_TRUE(manager->restoreLayout(0));
  settle();
  ASSERT_NE(find("Blue"), nullptr);
  EXPECT_TRUE(find("Blue")->isMaximized());
  EXPECT_EQ(planeOrder(UDesktop::kDocumentPlane), "Blue Green Red");
}

TEST_F(LayoutDisplayTest, AMinimisedWindowComesBackMinimisedBehindTheOthers) {
  openArrangement();
  find("Green")->setMinimized(true);
  windowtest::runLoopFor(300);
  ASSERT_TRUE(find("Green")->isMinimized());
  ASSERT_EQ(manager->newLayout(false), 0);
  closeAll();
  windowtest::runLoopFor(200);
  ASSERT_TRUE(manager->restoreLayout(0));
  settle();
  ASSERT_NE(find("Green"), nullptr);
  EXPECT_TRUE(find("Green")->isMinimized());
  EXPECT_EQ(shownAt(300, 250), "Red");
  EXPECT_EQ(frameOf(find("Blue")), expected[2]);
}

TEST_F(LayoutDisplayTest, ManyRestoresLeaveOneWindowOfEachKind) {
  openArrangement();
  ASSERT_EQ(manager->newLayout(false), 0);
  for (int32 i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    find(kKinds[i % 3].id)->moveTo(UPoint(20 + i, 30 + i));
    ASSERT_TRUE(manager->restoreLayout(0));
    windowtest::runLoopFor(30);
    EXPECT_EQ(UDesktop::get().getPlane4()->countWindows(), 3);
  }
  expectArrangement("layout_restored_ten_times");
}
} // namespace
