// The application-wide schemes: the current and active schemes answer the default scheme
// while none is set, each global holds a reference of its own, a switch of the current
// scheme is put back as it was (also when none was set), and releasing the globals lets
// every scheme go.
#include "UScheme.h"
#include <gtest/gtest.h>

namespace {
class SchemeGlobalsTest : public ::testing::Test {
protected:
  void SetUp() override { UScheme::releaseGlobals(); }
  void TearDown() override { UScheme::releaseGlobals(); }
};

TEST_F(SchemeGlobalsTest, CurrentAndActiveFallBackToTheDefaultScheme) {
  UScheme* made = UScheme::getDefault();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(UScheme::getDefault(), made);
  EXPECT_EQ(UScheme::getCurrent(), made);
  EXPECT_EQ(UScheme::getActive(), made);

  auto* own = new UScheme;
  UScheme::setDefault(own);
  EXPECT_EQ(UScheme::getCurrent(), own);
  EXPECT_EQ(UScheme::getActive(), own);
  own->dropReference();
}

TEST_F(SchemeGlobalsTest, EachGlobalHoldsAReferenceUntilReleased) {
  auto* scheme = new UScheme;
  UScheme::setDefault(scheme);
  UScheme::setCurrent(scheme);
  UScheme::setActive(scheme);
  EXPECT_EQ(scheme->getRefCount(), 4);
  // Setting the same scheme again takes no second reference.
  UScheme::setCurrent(scheme);
  EXPECT_EQ(scheme->getRefCount(), 4);
  UScheme::setActive(nullptr);
  EXPECT_EQ(scheme->getRefCount(), 3);
  UScheme::releaseGlobals();
  EXPECT_EQ(scheme->getRefCount(), 1);
  // A default scheme is made again on the next use.
  EXPECT_NE(UScheme::getDefault(), scheme);
  scheme->dropReference();
}

TEST_F(SchemeGlobalsTest, SwitchesOfTheCurrentSchemeArePutBackInReverse) {
  auto* dialog = new UScheme;
  auto* other = new UScheme;
  UScheme* def = UScheme::getDefault();

  // None set: the switch saves "none", and putting it back falls back to the default.
  UScheme* savedNone = UScheme::switchCurrent(dialog);
  EXPECT_EQ(savedNone, nullptr);
  EXPECT_EQ(UScheme::getCurrent(), dialog);
  UScheme::restoreCurrent(savedNone);
  EXPECT_EQ(UScheme::getCurrent(), def);

  UScheme::setCurrent(other);
  UScheme* outer = UScheme::switchCurrent(dialog);
  EXPECT_EQ(outer, other);
  // The saved scheme is held for the one who saved it, no longer by the global.
  EXPECT_EQ(other->getRefCount(), 2);
  UScheme* inner = UScheme::switchCurrent(def);
  EXPECT_EQ(inner, dialog);
  EXPECT_EQ(UScheme::getCurrent(), def);
  UScheme::restoreCurrent(inner);
  EXPECT_EQ(UScheme::getCurrent(), dialog);
  UScheme::restoreCurrent(outer);
  EXPECT_EQ(UScheme::getCurrent(), other);
  EXPECT_EQ(other->getRefCount(), 2);
  EXPECT_EQ(dialog->getRefCount(), 1);

  UScheme::releaseGlobals();
  EXPECT_EQ(other->getRefCount(), 1);
  dialog->dropReference();
  other->dropReference();
}
} // namespace
