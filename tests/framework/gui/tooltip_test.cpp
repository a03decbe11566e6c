// The tooltip collection and displays on a window without a native window: which view's
// tip is current, what a display shows, and what goes when a view goes.
#include "FMessage.h"
#include "UToolTip.h"
#include "UValue.h"
#include <string>
#include <vector>
#include "ViewTestSupport.h"
#include <gtest/gtest.h>

namespace {
// A display that records what it is told.
class RecordingDisplay : public IToolTipDisplay {
public:
  // Keeps just the view of each call, so the size of the list counts how often a tip was shown.
  void show(UWindow*, const UPoint&, UView* view) override { shown.push_back(view); }
  void hide(UWindow*, UView*) override {}
  std::vector<UView*> shown;
};

class ToolTipTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The collection is shared by all tests, so a view left current by an earlier one is released
    // first.
    UToolTipCollection::get().releaseView();
    parent = new UView(URect(10, 10, 210, 210), "parent");
    parent->setTooltip("parent tip");
    window->addView(parent);
    child = new UView(URect(20, 20, 80, 80), "child");
    parent->addView(child);
    tipped = new UView(URect(100, 20, 160, 80), "tipped");
    tipped->setTooltip("own tip");
    parent->addView(tipped);
  }
  void TearDown() override {
    // Released before the window is torn down, while the views still exist.
    UToolTipCollection::get().releaseView();
    WindowTest::TearDown();
  }
  UView* parent = nullptr;
  UView* child = nullptr;
  UView* tipped = nullptr;
};

TEST_F(ToolTipTest, AViewWithoutTextShowsItsAncestorsTipAndMovingInsideChangesNothing) {
  UToolTipCollection& c = UToolTipCollection::get();
  RecordingDisplay display;
  c.addDisplay(&display);
  c.track(window, UPoint(40, 40)); // inside child, which has no text
  EXPECT_EQ(c.getCurrentView(), parent);
  c.track(window, UPoint(50, 60));
  c.track(window, UPoint(15, 15)); // the parent itself
  // Three tracks, one show: the child falls back to the parent's text, so the current view stays
  // the parent as the mouse goes from one to the other.
  EXPECT_EQ(display.shown.size(), 1u);
  c.track(window, UPoint(120, 40));
  EXPECT_EQ(c.getCurrentView(), tipped);
  EXPECT_EQ(display.shown.size(), 2u);
  // Outside every view with text.
  c.track(window, UPoint(250, 250));
  EXPECT_EQ(c.getCurrentView(), nullptr);
  // The display lives on the stack and was added by hand, so it is taken out before it goes.
  c.removeDisplay(&display);
}

TEST_F(ToolTipTest, TheCaptureViewsTipIsNotTaken) {
  UController::get().setCaptureView(tipped);
  UToolTipCollection::get().track(window, UPoint(120, 40));
  EXPECT_EQ(UToolTipCollection::get().getCurrentView(), nullptr);
  // The controller outlives the test, so the capture must not stay on a view that is about to go.
  UController::get().setCaptureView(nullptr);
}

TEST_F(ToolTipTest, HidingOrDestroyingTheCurrentViewReleasesIt) {
  UToolTipCollection& c = UToolTipCollection::get();
  c.track(window, UPoint(120, 40));
  ASSERT_EQ(c.getCurrentView(), tipped);
  tipped->hide();
  EXPECT_EQ(c.getCurrentView(), nullptr);
  tipped->show();
  c.track(window, UPoint(120, 40));
  ASSERT_EQ(c.getCurrentView(), tipped);
  // Removal alone releases the tip, before the last reference is dropped. The view passes to the
  // test, which has to drop it.
  parent->removeView(tipped);
  EXPECT_EQ(c.getCurrentView(), nullptr);
  tipped->dropReference();
}

TEST_F(ToolTipTest, ADisplayShowsTheTextAndForgetsADestroyedView) {
  UToolTipDisplay display;
  // Nothing called addDisplay: a UToolTipDisplay enters the collection when it is constructed.
  EXPECT_EQ(UToolTipCollection::get().countDisplays(), 1);
  UToolTipCollection::get().track(window, UPoint(120, 40));
  ASSERT_NE(display.getValue("tipValue"), nullptr);
  EXPECT_EQ(display.getValue("other"), nullptr);
  EXPECT_STREQ(display.getTipText().text(), "own tip");
  EXPECT_TRUE(display.isIdleRegistered());
  EXPECT_TRUE(UController::get().isIdleHandler(&display));
  // The idle message keeps it registered and answers 1.
  FMessage idle(UController::kIdleMessage);
  EXPECT_EQ(display.handleMessage(idle), 1);
  parent->removeView(tipped);
  tipped->dropReference(); // the last reference: the view is destroyed
  // The fixture's pointer would otherwise dangle.
  tipped = nullptr;
  EXPECT_STREQ(display.getTipText().text(), "");
  EXPECT_FALSE(display.isIdleRegistered());
  EXPECT_FALSE(UController::get().isIdleHandler(&display));
}

// A view bound to a value: the texts it was told, in order.
class BoundText : public CmObject {
public:
  // The cast relies on this object being attached to UValue objects only, as the test below does
  // with the tip value.
  void update(CmObject* changed, int32) override {
    FString text;
    static_cast<UValue*>(changed)->toString(text);
    texts.emplace_back(text.text());
  }
  std::vector<std::string> texts;
};

TEST_F(ToolTipTest, ADisplayIsAControllerWhoseTipValueBoundViewsFollow) {
  UToolTipDisplay display;
  IController* controller = &display;
  EXPECT_TRUE(controller->isTypeOf("UToolTipDisplay"));
  EXPECT_EQ(controller->getObject(), &display);
  UValue* value = controller->getValue("tipValue");
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(value->isTypeOf("UStringValue"));
  EXPECT_EQ(controller->getValue("other"), nullptr);
  BoundText bound;
  value->addDependent(&bound);
  UToolTipCollection::get().track(window, UPoint(120, 40));
  // Changes are delivered after the show and again after the hide, so the bound object is told
  // both texts, one at a time.
  deliverChanges();
  display.hide(window, tipped);
  deliverChanges();
  ASSERT_EQ(bound.texts.size(), 2u);
  EXPECT_EQ(bound.texts[0], "own tip");
  EXPECT_EQ(bound.texts[1], "");
  // A copy holds the same value with a reference of its own.
  auto* copy = static_cast<UToolTipDisplay*>(display.clone());
  ASSERT_NE(copy, nullptr);
  // The clone shares the value object instead of duplicating it. Dropping the clone gives up only
  // its own reference, so the original still returns the same value.
  EXPECT_EQ(copy->getValue("tipValue"), value);
  copy->dropReference();
  EXPECT_EQ(display.getValue("tipValue"), value);
  // bound is destroyed before display, being declared later, so it is detached while both exist.
  value->removeDependent(&bound);
}

TEST_F(ToolTipTest, ADisplayWithAWindowFilterIgnoresOtherWindows) {
  UToolTipDisplay display;
  UWindow other(URect(0, 0, 10, 10), "other");
  display.setWindowFilter(&other);
  // The mouse is over a view with a tip, but in window and not in other, so the display takes no
  // view, no text and no idle time.
  UToolTipCollection::get().track(window, UPoint(120, 40));
  EXPECT_EQ(display.getCurrentView(), nullptr);
  EXPECT_STREQ(display.getTipText().text(), "");
  EXPECT_FALSE(display.isIdleRegistered());
}

TEST_F(ToolTipTest, ADestroyedDisplayLeavesTheCollectionAndTheIdleHandlers) {
  {
    UToolTipDisplay display;
    UToolTipCollection::get().track(window, UPoint(120, 40));
    ASSERT_TRUE(UController::get().isIdleHandler(&display));
  }
  // The destructor took the display out at the end of the block, although its tip was still
  // showing.
  EXPECT_EQ(UToolTipCollection::get().countDisplays(), 0);
  UToolTipCollection::get().releaseView();
  // The next view's tip reaches no freed display.
  UToolTipCollection::get().track(window, UPoint(40, 40));
  // The point is inside the child, which has no text, so the parent is current again.
  EXPECT_EQ(UToolTipCollection::get().getCurrentView(), parent);
}
} // namespace
