// The current scheme while dialogs and windows are made: a modal dialog makes the dialog
// scheme current from its construction to its destruction and then puts back the scheme it
// found (nested dialogs in reverse), a document window makes the application's scheme
// current, and a non-modal dialog makes the dialog scheme current. Views without a scheme of
// their own follow the current scheme.
#include "DialogDriver.h"
#include "UDialog.h"
#include "UDocWindow.h"
#include "UModalDialog.h"
#include "UScheme.h"
#include <gtest/gtest.h>

namespace {
class DialogSchemeTest : public controltest::DialogTest {
protected:
  void SetUp() override {
    controltest::DialogTest::SetUp();
    dialogScheme = new UScheme;
    other = new UScheme;
    UModalDialog::setDialogScheme(dialogScheme);
    UScheme::setCurrent(other);
  }
  void TearDown() override {
    UScheme::setCurrent(nullptr);
    UModalDialog::setDialogScheme(nullptr);
    dialogScheme->dropReference();
    other->dropReference();
    controltest::DialogTest::TearDown();
  }
  UScheme* dialogScheme = nullptr;
  UScheme* other = nullptr;
};

TEST_F(DialogSchemeTest, ModalDialogsSwitchTheCurrentSchemeAndPutItBackInReverse) {
  UView loose(URect(0, 0, 10, 10), "loose");
  ASSERT_EQ(loose.getScheme(), other);

  auto* outer = new UModalDialog(URect(100, 100, 300, 200), 0, "Outer");
  EXPECT_EQ(UScheme::getCurrent(), dialogScheme);
  EXPECT_EQ(loose.getScheme(), dialogScheme);
  // A document window made meanwhile brings the application's scheme back.
  auto* window = new UDocWindow(URect(120, 120, 320, 220), 0, "Document");
  EXPECT_EQ(UScheme::getCurrent(), UScheme::getDefault());
  auto* inner = new UModalDialog(URect(140, 140, 340, 240), 0, "Inner");
  EXPECT_EQ(UScheme::getCurrent(), dialogScheme);

  inner->dropReference();
  EXPECT_EQ(UScheme::getCurrent(), UScheme::getDefault());
  outer->dropReference();
  EXPECT_EQ(UScheme::getCurrent(), other);
  EXPECT_EQ(loose.getScheme(), other);
  window->close();
  // Only the current-scheme global and this test hold the scheme now.
  EXPECT_EQ(other->getRefCount(), 2);
}

TEST_F(DialogSchemeTest, NoCurrentSchemeIsPutBackAsNone) {
  UScheme::setCurrent(nullptr);
  auto* d = new UModalDialog(URect(100, 100, 300, 200), 0, "Dialog");
  EXPECT_EQ(UScheme::getCurrent(), dialogScheme);
  d->dropReference();
  EXPECT_EQ(UScheme::getCurrent(), UScheme::getDefault());
  UScheme::setDefault(other);
  EXPECT_EQ(UScheme::getCurrent(), other);
}

TEST_F(DialogSchemeTest, ANonModalDialogMakesTheDialogSchemeCurrent) {
  auto* d = new UDialog(URect(120, 120, 320, 220), 0x70, "Dialog");
  EXPECT_EQ(UScheme::getCurrent(), dialogScheme);
  d->dropReference();
}
} // namespace
