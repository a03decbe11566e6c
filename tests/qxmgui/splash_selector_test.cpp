/*
 * Tests two controls that open something over the window: the file selector and the splash
 * screens. The selector is subclassed so that a run ends at once with queued paths or a cancel,
 * and a delegate counts the end messages. The splash tests click the control to open and the
 * splash to close, and read the frame's modal view to see which state holds. The animated variant
 * also needs the fake clock to be advanced, since its view stays modal until the fade has ended.
 */
#include "CBitmap.h"
#include "CFileSelector.h"
#include "TestViews.h"
#include "animation/Animator.h"
#include "controls/CSplashScreen.h"

#include <gtest/gtest.h>

namespace qxmtest {
namespace {

// A selector whose "dialog" answers with the paths the test queues, or cancels.
class ScriptedSelector : public CNewFileSelector {
public:
  ScriptedSelector() : CNewFileSelector(nullptr) {}
  std::vector<std::string> nextPaths;
  bool confirm = true;

protected:
  // The results are added before the message goes out, so a delegate that reads them on the end
  // message finds them. A cancelled run still sends the message and returns true; the cancel shows
  // as an empty result.
  bool runInternal(CBaseObject* delegate) override {
    finish();
    delegate->notify(this, kSelectEndMessage);
    return true;
  }
  void cancelInternal() override {}
  // Unlike the run with a delegate, the modal one reports a cancel through its return value.
  bool runModalInternal() override {
    finish();
    return confirm;
  }

private:
  void finish() {
    if (confirm) {
      for (const std::string& p : nextPaths) {
        addResult(p);
      }
    }
  }
};

struct SelectorDelegate : CBaseObject {
  CMessageResult notify(CBaseObject*, CMessage message) override {
    if (message == CNewFileSelector::kSelectEndMessage) {
      ends++;
    }
    return kNotifyHandled;
  }
  int ends = 0;
};

TEST(FileSelector, ExtensionsAndDefault) {
  auto* selector = new ScriptedSelector();
  selector->addFileExtension(CFileExtension("Text", "txt"));
  selector->addFileExtension(CFileExtension("Wave", "wav"));
  // Matching goes by the extension and not by the description, so this picks the existing Wave
  // entry.
  selector->setDefaultExtension(CFileExtension("Other name", "wav"));
  EXPECT_EQ(selector->getDefaultExtension(), selector->getExtensions()[1]);
  // A default that is already set stays: this second call does not move it to Text.
  selector->setDefaultExtension(CFileExtension("Text", "txt"));
  EXPECT_EQ(selector->getDefaultExtension(), selector->getExtensions()[1]);
  selector->forget();

  auto* other = new ScriptedSelector();
  other->addFileExtension(CFileExtension("Text", "txt"));
  other->setDefaultExtension(CFileExtension("Png", "png"));
  // A default that matches no entry is added to the list, which grows from one to two.
  EXPECT_EQ(other->getExtensions().size(), 2u);
  other->forget();

  // Without an extension the MIME type decides; with neither, two extensions are unequal even if
  // their descriptions agree.
  EXPECT_TRUE(CFileExtension("A", nullptr, "audio/x") == CFileExtension("B", nullptr, "audio/x"));
  EXPECT_FALSE(CFileExtension("A", nullptr) == CFileExtension("A", nullptr));
  EXPECT_EQ(&CNewFileSelector::getAllFilesExtension(), &CNewFileSelector::getAllFilesExtension());
  EXPECT_STREQ(CNewFileSelector::getAllFilesExtension().getDescription(), "All Files");
  EXPECT_EQ(CNewFileSelector::create(nullptr), nullptr);
}

// A cancelled second run used to report the first run's paths.
TEST(FileSelector, ResultsBelongToOneRun) {
  auto* selector = new ScriptedSelector();
  SelectorDelegate delegate;
  // A run without a delegate is refused, as nobody could be told of its end.
  EXPECT_FALSE(selector->run(nullptr));
  selector->nextPaths = {"/a", "/b"};
  EXPECT_TRUE(selector->run(&delegate));
  EXPECT_EQ(delegate.ends, 1);
  EXPECT_EQ(selector->getNumSelectedFiles(), 2u);
  EXPECT_EQ(selector->getSelectedFile(2), nullptr);
  selector->confirm = false;
  // The queued paths are still there, but finish() skips them on a cancel, so a count of 0 shows
  // that the old results were cleared.
  selector->run(&delegate);
  EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
  EXPECT_FALSE(selector->runModal());
  EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
  selector->forget();
}

TEST(SplashScreen, ClicksOpenAndClose) {
  TestListener listener;
  auto* unattached =
      new CSplashScreen(CRect(0, 0, 10, 10), &listener, 1, new CView(CRect(0, 0, 50, 50)));
  CPoint p(5, 5);
  // Outside a frame a click still flips the value, but the listener hears nothing.
  unattached->onMouseDown(p, kLButton);
  EXPECT_EQ(unattached->getValue(), 1.f);
  EXPECT_TRUE(listener.events.empty());
  unattached->onMouseDown(p, kLButton);
  EXPECT_EQ(unattached->getValue(), 0.f);
  EXPECT_FALSE(unattached->hitTest(p, kRButton));
  unattached->forget();

  FrameFixture f;
  auto* bitmap = new CBitmap(100, 100);
  auto* splash =
      new CSplashScreen(CRect(0, 0, 10, 10), &listener, 1, bitmap, CRect(20, 20, 120, 120));
  // Drops the creator's reference; the splash screen has to live on its own hold.
  bitmap->forget();
  f.frame->addView(splash);
  CPoint onControl(5, 5), onSplash(50, 50);
  f.frame->onMouseDown(onControl, kLButton);
  EXPECT_EQ(f.frame->getModalView(), splash->getSplashView());
  EXPECT_EQ(listener.events.size(), 1u);
  // The point is outside the 10 by 10 control but inside the splash rectangle, so the modal view
  // gets the click and closes. Opening and closing send the listener one event each.
  f.frame->onMouseDown(onSplash, kLButton);
  EXPECT_EQ(f.frame->getModalView(), nullptr);
  EXPECT_EQ(splash->getValue(), 0.f);
  EXPECT_EQ(listener.events.size(), 2u);

  auto* copy = static_cast<CSplashScreen*>(splash->newCopy());
  ASSERT_NE(copy->getSplashView(), nullptr);
  // The copy gets a splash view of its own, so the two controls do not share one view.
  EXPECT_NE(copy->getSplashView(), splash->getSplashView());
  copy->forget();
}

TEST(SplashScreen, AnimatedFadesAndIndexOneIsImmediate) {
  FakeClock::get().reset();
  FrameFixture f;
  auto* background = new CBitmap(10, 10);
  auto* picture = new CBitmap(100, 100);
  auto* splash = new CAnimationSplashScreen(CRect(0, 0, 10, 10), 1, background, picture);
  splash->setSplashRect(CRect(20, 20, 120, 120));
  f.frame->addView(splash);
  CPoint onControl(5, 5), onSplash(50, 50);
  f.frame->onMouseDown(onControl, kLButton);
  CView* view = splash->getSplashView();
  EXPECT_EQ(view->getAlphaValue(), 0.f);
  FakeClock::get().advance(600);
  EXPECT_EQ(view->getAlphaValue(), 1.f);
  f.frame->onMouseDown(onSplash, kLButton);
  EXPECT_EQ(f.frame->getModalView(), view); // fading out
  // While it fades out the view stays modal but takes no mouse input. Input must come back at the
  // end, or the next opening could not be clicked away.
  EXPECT_FALSE(view->getMouseEnabled());
  FakeClock::get().advance(600);
  EXPECT_EQ(f.frame->getModalView(), nullptr);
  EXPECT_TRUE(view->getMouseEnabled());

  auto* immediate = new CAnimationSplashScreen(CRect(200, 0, 210, 10), 2, background, picture);
  immediate->setSplashRect(CRect(20, 20, 120, 120));
  // With index 1 the view appears and goes without the clock being advanced.
  immediate->setAnimationIndex(1);
  f.frame->addView(immediate);
  CPoint onImmediate(205, 5);
  f.frame->onMouseDown(onImmediate, kLButton);
  EXPECT_EQ(f.frame->getModalView(), immediate->getSplashView());
  EXPECT_EQ(immediate->getSplashView()->getAlphaValue(), 1.f);
  f.frame->onMouseDown(onSplash, kLButton);
  EXPECT_EQ(f.frame->getModalView(), nullptr);
  background->forget();
  picture->forget();
  FakeClock::get().reset();
}

} // namespace
} // namespace qxmtest
