// The generic editor's selection and rubber band without a display: members by identity,
// the announcements a viewer hears, and the edges of a band that follow the mouse, turn
// over and stay inside a limit.
#include "FClass.h"
#include "GModel.h"
#include "GSelection.h"
#include "GView.h"
#include "URubberBand.h"
#include <gtest/gtest.h>
#include <vector>

namespace {
// A viewer that counts the selection's announcements.
class CountingViewer : public GViewer {
public:
  void update(CmObject* changedObject, int32 message) override {
    // Counts only message 1 coming from this viewer's own selection; the base class still gets
    // every update, so its handling is kept.
    if (changedObject == peekSelection() && message == 1) ++told;
    GViewer::update(changedObject, message);
  }
  int32 told = 0;
};

// Puts the edges in the order left, top, right, bottom, so one string comparison checks all four
// and a failure prints the whole rectangle.
std::string text(const URect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}
} // namespace

TEST(GSelectionList, AnObjectIsAMemberOnceByIdentity) {
  auto* viewer = new CountingViewer;
  GSelection* s = viewer->getSelection();
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->getClassName(), "GSelectionList");
  EXPECT_EQ(s->getKind(), GSelection::kKindList);
  auto* a = new GModel("a");
  // Same name, different object: the twin tells membership by identity from membership by
  // equality.
  auto* twin = new GModel("a");
  EXPECT_TRUE(s->add(a));
  EXPECT_FALSE(s->add(a));
  EXPECT_EQ(s->count(), 1);
  EXPECT_TRUE(s->contains(a));
  EXPECT_FALSE(s->contains(twin)) << "an equal object is not the member";
  EXPECT_FALSE(s->removeAt(0)) << "not supported";
  // One reference from new and one taken by the add; the refused second add must not take a third.
  EXPECT_EQ(a->getRefCount(), 2) << "the selection holds a reference";
  EXPECT_TRUE(s->remove(a));
  EXPECT_FALSE(s->remove(a));
  EXPECT_EQ(s->count(), 0);
  EXPECT_EQ(viewer->told, 2) << "the add and the removal; the refused calls say nothing";
  a->dropReference();
  twin->dropReference();
  viewer->dropReference();
}

TEST(GSelectionList, SwitchingAnnouncementsOnAnnouncesOnceAtOnce) {
  auto* viewer = new CountingViewer;
  GSelection* s = viewer->getSelection();
  // Announcements are off before the first change, so neither the add nor the removal below may
  // reach the viewer.
  s->setNotify(false);
  auto* a = new GModel("a");
  s->add(a);
  s->removeAll();
  EXPECT_EQ(viewer->told, 0);
  s->setNotify(true);
  // The list is empty again by now, so this one announcement comes from the switch from off to on.
  EXPECT_EQ(viewer->told, 1) << "even when nothing changed";
  // Already on, so there is no switch and nothing more is told.
  s->setNotify(true);
  EXPECT_EQ(viewer->told, 1);
  a->dropReference();
  viewer->dropReference();
}

TEST(URubberBand, FollowingEdgesStopAtTheOppositeEdgeOrTurnOver) {
  struct Case {
    const char* name;
    uint16 mode;
    UPoint to;
    const char* expected;
    uint16 modeAfter;
  };
  const Case cases[] = {
      {"the left edge across the right one stops there", URubberBand::kLeft, UPoint(80, 20),
       "50,10,50,40", URubberBand::kLeft},
      {"turning over, the old right edge becomes the left one", URubberBand::kLeft | 0x8000,
       UPoint(80, 20), "50,10,80,40", URubberBand::kRight | 0x8000},
      {"the bottom edge above the top one stops there", URubberBand::kBottom, UPoint(30, 0),
       "10,10,50,10", URubberBand::kBottom},
      {"right and bottom follow", URubberBand::kRight | URubberBand::kBottom, UPoint(70, 60),
       "10,10,70,60", URubberBand::kRight | URubberBand::kBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UView view(URect(0, 0, 100, 100), nullptr);
    // A followed edge takes the mouse's coordinate and is not shifted by its travel. In the last
    // row the start 10,10 lies away from the corner 50,40, and the point 70,60 gives right 70 and
    // bottom 60, where a shift by 60,50 would give 110 and 90.
    URubberBand band(&view, URect(10, 10, 50, 40), UPoint(10, 10), c.mode);
    band.track(c.to);
    URect r;
    band.getRect(r);
    EXPECT_EQ(text(r), c.expected);
    // Turning over swaps the followed edge in the mode from left to right and keeps the 0x8000
    // bit; a band that stops keeps its mode.
    EXPECT_EQ(band.getMode(), c.modeAfter);
    band.erase();
  }
  // Turned over, the band keeps growing to the right.
  UView view(URect(0, 0, 100, 100), nullptr);
  URubberBand band(&view, URect(10, 10, 50, 40), UPoint(10, 10), URubberBand::kLeft | 0x8000);
  band.track(UPoint(80, 20));
  // The first track left the band at 50 to 80 following its right edge, so this point moves only
  // that edge to 95 and the left one stays at 50.
  band.track(UPoint(95, 20));
  URect r;
  band.getRect(r);
  EXPECT_EQ(text(r), "50,10,95,40");
  band.erase();
}

TEST(URubberBand, AMovedBandStopsFlushWithItsLimitAndKeepsItsSize) {
  UView view(URect(0, 0, 100, 100), nullptr);
  URubberBand band(&view, URect(10, 10, 30, 20), UPoint(15, 15), URubberBand::kMove);
  band.setLimit(URect(0, 0, 100, 50));
  // The travel is 185 to the right and 0 down. Unlimited, the left edge would be at 195; the
  // limit's right edge at 100 holds the 20 wide band at 80 to 100.
  band.track(UPoint(200, 15));
  URect r;
  band.getRect(r);
  EXPECT_EQ(text(r), "80,10,100,20");
  // Both directions now overshoot, so the band rests in the limit's top left corner, still 20 by
  // 10.
  band.track(UPoint(-50, -50));
  band.getRect(r);
  EXPECT_EQ(text(r), "0,0,20,10");
  band.erase();
}

TEST(URubberBand, AnUnmovedPointOnlyDrawsABandThatIsNotShown) {
  UView view(URect(0, 0, 100, 100), nullptr);
  URubberBand band(&view, URect(10, 10, 30, 20), UPoint(30, 20), URubberBand::kRight);
  EXPECT_FALSE(band.isDrawn());
  // The point equals the starting point, so the rectangle stays as it was, yet the call must still
  // draw the band for the first time.
  band.track(UPoint(30, 20));
  EXPECT_TRUE(band.isDrawn());
  URect r;
  band.getRect(r);
  EXPECT_EQ(text(r), "10,10,30,20");
  band.erase();
  EXPECT_FALSE(band.isDrawn());
}

TEST(GSelectionList, ACopyAndAFactoryMadeList) {
  auto* viewer = new CountingViewer;
  GSelection* s = viewer->getSelection();
  auto* a = new GModel("a");
  auto* b = new GModel("b");
  s->add(a);
  s->add(b);
  // A new list announces by default, so only a list switched off can show that the clone takes
  // over the flag.
  s->setNotify(false);
  auto* copy = static_cast<GSelectionList*>(s->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getViewer(), viewer);
  EXPECT_FALSE(copy->isNotifying()) << "the flags are copied";
  EXPECT_EQ(copy->count(), 2);
  EXPECT_TRUE(copy->contains(a));
  EXPECT_TRUE(copy->contains(b));
  // The test, the original selection and the copy hold one reference each; dropping the copy must
  // give back just its own.
  EXPECT_EQ(a->getRefCount(), 3) << "the copy holds a reference of its own";
  copy->dropReference();
  EXPECT_EQ(a->getRefCount(), 2);

  CmObject* made = GSelectionList::classRecord.createInstance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<GSelection*>(made)->getViewer(), nullptr);
  EXPECT_TRUE(static_cast<GSelection*>(made)->isNotifying()) << "announcing from the start";
  made->dropReference();

  s->setNotify(true);
  // Read after announcements are switched on, because that switch announces by itself and would
  // otherwise be counted with the removal.
  const int32 before = viewer->told;
  s->removeAll();
  // Two members leave, but the viewer is told once for the whole removal.
  EXPECT_EQ(viewer->told, before + 1) << "emptying announces";
  EXPECT_EQ(s->count(), 0);
  EXPECT_EQ(a->getRefCount(), 1) << "emptying releases the members";
  a->dropReference();
  b->dropReference();
  viewer->dropReference();
}

TEST(URubberBand, ALineEndFollowsAndEdgesAreClippedToTheLimit) {
  UView view(URect(0, 0, 100, 100), nullptr);
  URubberBand line(&view, URect(10, 10, 10, 10), UPoint(10, 10), URubberBand::kLine);
  line.setLimit(URect(0, 0, 50, 50));
  // The point lies outside the limit and above the start. A line ignores the limit and its
  // rectangle is not put in order, so bottom 5 stays smaller than top 10.
  line.track(UPoint(70, 5));
  URect r;
  line.getRect(r);
  EXPECT_EQ(text(r), "10,10,70,5") << "the start stays; the end is the point";
  line.erase();

  URubberBand band(&view, URect(10, 10, 30, 30), UPoint(30, 30),
                   URubberBand::kRight | URubberBand::kBottom);
  band.setLimit(URect(0, 0, 50, 40));
  // Unlike the line's end, the followed edges are clipped, each on its own: right from 90 to 50,
  // bottom from 90 to 40.
  band.track(UPoint(90, 90));
  band.getRect(r);
  EXPECT_EQ(text(r), "10,10,50,40");
  auto* copy = static_cast<URubberBand*>(band.clone());
  ASSERT_NE(copy, nullptr);
  URect c;
  copy->getRect(c);
  EXPECT_EQ(text(c), text(r));
  EXPECT_EQ(text(copy->getLimit()), "0,0,50,40");
  EXPECT_EQ(copy->getMode(), band.getMode());
  EXPECT_TRUE(copy->isDrawn());
  copy->track(UPoint(90, 90));
  copy->getRect(c);
  EXPECT_EQ(text(c), text(r)) << "the last point is copied too: nothing moves";
  // The copy counts itself as drawn apart from the original, so each is erased on its own.
  copy->erase();
  copy->dropReference();
  band.erase();
}
