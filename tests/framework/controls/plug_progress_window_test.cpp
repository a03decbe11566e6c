// The components' progress interface: made by the host classes, answering before start and
// after finish as refused, routing its calls to the bars of the plain and the multi-step
// dialog, and a shown dialog aborted with Escape on the test display while the component
// reports.
#include "DialogDriver.h"
#include "ProgressTestSupport.h"
#include "FHostClassEntry.h"
#include "IPlugProgress.h"
#include "UController.h"
#include "UMultiStepProgressDialog.h"
#include "UPlugProgress.h"
#include "UProgressBar.h"
#include "UProgressEvents.h"
#include "UTextView.h"
#include "WindowTestSupport.h"
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using controltest::DialogDriver;

namespace {
// Expected from every call but start while no progress is running, which covers the time before
// the first start, after a refused kind and after finish.
constexpr tresult kUnexpected = static_cast<tresult>(0x8000FFFFu);
// Expected from a start while an earlier one is still unfinished.
constexpr tresult kFail = static_cast<tresult>(0x80004005u);

class PlugProgressDialogTest : public progresstest::ProgressFixture {
protected:
  // The interface as a component gets it: through the host classes.
  static Plug::IProgress* ask() {
    FHostClassInit::runPending();
    // References: createObject hands over one, queryInterface adds its own on success, and the
    // release drops the first. The caller is left owning exactly one reference and has to release
    // it; on a failed query nothing is left over.
    FUnknown* made = FHostClasses::createObject(IID_IProgress);
    if (!made) return nullptr;
    void* obj = nullptr;
    const tresult r = made->queryInterface(IID_IProgress.data(), &obj);
    made->release();
    return r == kResultOk ? static_cast<Plug::IProgress*>(obj) : nullptr;
  }
  // An unchecked downcast, right only for pointers that came from ask(). It takes no reference, so
  // the result lives no longer than p.
  static UPlugProgress* imp(Plug::IProgress* p) { return static_cast<UPlugProgress*>(p); }
};

// Both objects are held until the end: if a were released before b was made, b could get the same
// address and the comparison would say nothing.
TEST_F(PlugProgressDialogTest, HostClassMakesANewObjectEachTime) {
  Plug::IProgress* a = ask();
  Plug::IProgress* b = ask();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  void* root = nullptr;
  ASSERT_EQ(a->queryInterface(IID_FUnknown.data(), &root), kResultOk);
  EXPECT_NE(root, nullptr);
  static_cast<FUnknown*>(root)->release();
  // Starts non-null, so the null found afterwards shows that the failed query itself cleared the
  // pointer.
  void* none = &root;
  const FUID otherId(1, 2, 3, 4);
  EXPECT_EQ(a->queryInterface(otherId.data(), &none), kNoInterface);
  EXPECT_EQ(none, nullptr);
  a->release();
  b->release();
}

TEST_F(PlugProgressDialogTest, CallsBeforeStartAndAfterFinishAreRefused) {
  setProgressSteps([] {}, [] {});
  Plug::IProgress* p = ask();
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* name;
    std::function<tresult()> call;
  };
  // The table runs twice on the same p. It includes finish, so finishing before any start and
  // finishing a second time are both covered.
  const Case calls[] = {
      {"setMinimum", [&] { return p->setMinimum(0); }},
      {"setMaximum", [&] { return p->setMaximum(10); }},
      {"setValue", [&] { return p->setValue(3); }},
      {"setText", [&] { return p->setText("x"); }},
      {"setInnerMaximum", [&] { return p->setInnerMaximum(5); }},
      {"increment", [&] { return p->increment(1); }},
      {"setInnerText", [&] { return p->setInnerText("y"); }},
      {"show", [&] { return p->show(); }},
      {"finish", [&] { return p->finish(); }},
  };
  for (const Case& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), kUnexpected) << "before start";
  }
  // The kinds in use are 1 to 3, so 0 and 4 lie just outside on either side. A refused start must
  // leave the object as it was: no dialog, and setValue still answers as before start.
  for (int32 kind : {0, 4, -1}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(p->start(kind, "Nothing", nullptr), kResultFalse) << "an unknown kind";
    EXPECT_EQ(imp(p)->getDialog(), nullptr);
    EXPECT_EQ(p->setValue(1), kUnexpected);
  }
  ASSERT_EQ(p->start(1, "Once", nullptr), kResultOk);
  UProgressDialog* first = imp(p)->getDialog();
  // A different title but the same kind; the unchanged dialog pointer shows that the running
  // dialog was not replaced.
  EXPECT_EQ(p->start(1, "Twice", nullptr), kFail);
  EXPECT_EQ(imp(p)->getDialog(), first) << "the second start changes nothing";
  EXPECT_EQ(p->finish(), kResultOk);
  for (const Case& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), kUnexpected) << "after finish";
  }
  // Another kind than the first time, so the reused object is not tied to the kind it began with.
  EXPECT_EQ(p->start(3, "Again", nullptr), kResultOk) << "a finished progress starts anew";
  EXPECT_EQ(p->finish(), kResultOk);
  p->release();
}

TEST_F(PlugProgressDialogTest, KindsMakeTheirDialogs) {
  setProgressSteps([] {}, [] {});
  struct Case {
    const char* name;
    int32 kind;
    bool multiStep, timeView, busy;
  };
  const Case cases[] = {
      {"with time estimate", 1, false, true, false},
      {"multi-step", 2, true, false, false},
      {"busy", 3, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plug::IProgress* p = ask();
    ASSERT_NE(p, nullptr);
    // Set to true so that the false checked below can only come from start. It is declared inside
    // the loop, and p is released before it goes out of scope.
    bool abort = true;
    ASSERT_EQ(p->start(c.kind, "Working", &abort), kResultOk);
    UProgressDialog* d = imp(p)->getDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(abort) << "the dialog clears the flag";
    EXPECT_EQ(d->isTypeOf("UMultiStepProgressDialog"), c.multiStep);
    EXPECT_EQ(d->getTimeView() != nullptr, c.timeView);
    EXPECT_EQ((d->getBar()->getStyle() & UProgressBar::kBusy) != 0, c.busy);
    EXPECT_STREQ(d->titleString().text(), "Working");
    EXPECT_NE(UModalDialog::findControlWithTag(d, UProgressDialog::kAbortTag), nullptr);
    EXPECT_FALSE(d->isVisible()) << "start does not show";
    p->release(); // released unfinished: the dialog goes with it
  }
}

TEST_F(PlugProgressDialogTest, CallsReachTheBarsOfEachForm) {
  setProgressSteps([] {}, [] {});
  Plug::IProgress* p = ask();
  ASSERT_NE(p, nullptr);
  // Neither a title nor an abort flag is required.
  ASSERT_EQ(p->start(1, nullptr, nullptr), kResultOk);
  UProgressDialog* d = imp(p)->getDialog();
  EXPECT_EQ(p->setMinimum(10), kResultOk);
  EXPECT_EQ(p->setMaximum(30), kResultOk);
  EXPECT_EQ(p->setValue(15), kResultOk);
  // Adds to the value rather than setting it: 15 + 5 gives the 20 expected below, within 10 to 30.
  EXPECT_EQ(p->increment(5), kResultOk);
  EXPECT_EQ(d->getBar()->getValue()->getMin(), 10);
  EXPECT_EQ(d->getBar()->getMaximum(), 30);
  EXPECT_EQ(d->getBar()->getControlValue(), 20);
  EXPECT_EQ(p->setText("Reading"), kResultOk);
  EXPECT_STREQ(d->getTextView()->titleString().text(), "Reading");
  // The refusal differs from the one without a dialog: a progress is running, but its kind has no
  // inner bar. The maximum and text read again below must be untouched.
  EXPECT_EQ(p->setInnerMaximum(7), kResultFalse) << "multi-step only";
  EXPECT_EQ(p->setInnerText("inner"), kResultFalse) << "multi-step only";
  EXPECT_EQ(d->getBar()->getMaximum(), 30);
  EXPECT_STREQ(d->getTextView()->titleString().text(), "Reading");
  EXPECT_EQ(p->finish(), kResultOk);

  ASSERT_EQ(p->start(2, nullptr, nullptr), kResultOk);
  // The cast relies on kind 2 making this class. The earlier d belongs to the finished progress
  // and is not used again.
  auto* m = static_cast<UMultiStepProgressDialog*>(imp(p)->getDialog());
  // In this form setMaximum, setValue and setText go to the outer steps, while increment moves the
  // inner bar, unlike in the plain form. So 20 + 5 gives 25 of 50 and the step value stays 2; the
  // fraction is (2 + 25/50) / 4.
  EXPECT_EQ(p->setMaximum(4), kResultOk);
  EXPECT_EQ(p->setValue(2), kResultOk);
  EXPECT_EQ(p->setInnerMaximum(50), kResultOk);
  EXPECT_EQ(p->increment(20), kResultOk);
  EXPECT_EQ(p->increment(5), kResultOk);
  EXPECT_EQ(p->setText("Step three"), kResultOk);
  EXPECT_EQ(p->setInnerText("File a"), kResultOk);
  EXPECT_EQ(m->getStepBar()->getMaximum(), 4);
  EXPECT_EQ(m->getStepValue(), 2);
  EXPECT_EQ(m->getBar()->getMaximum(), 50);
  EXPECT_EQ(m->getBar()->getControlValue(), 25);
  EXPECT_STREQ(m->getStepTextView()->titleString().text(), "Step three");
  EXPECT_STREQ(m->getTextView()->titleString().text(), "File a");
  // Two of four steps done and half of the third: five eighths.
  EXPECT_FLOAT_EQ(m->getFractionDone(), 0.625f);
  EXPECT_EQ(p->finish(), kResultOk);
  p->release();
}

TEST_F(PlugProgressDialogTest, EscapeAbortsTheComponentsOperation) {
  Plug::IProgress* p = ask();
  ASSERT_NE(p, nullptr);
  bool abort = false;
  ASSERT_EQ(p->start(1, "Rendering", &abort), kResultOk);
  UProgressDialog* d = imp(p)->getDialog();
  // The key waits for the dialog, so the driver can start before show.
  DialogDriver driver({DialogDriver::waitForDialog(), DialogDriver::key("Escape")});
  driver.start();
  ASSERT_EQ(p->show(), kResultOk);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(UController::get().getModalWindow(), d);
  // Bounded, so a lost Escape fails the checks below instead of hanging: 20000 rounds of at least
  // 1 ms are 20 seconds or more. setValue is the only framework call in the loop; the component
  // runs no message loop of its own.
  for (int32 n = 0; n < 20000 && !abort; ++n) {
    p->setValue(n % 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_TRUE(abort);
  EXPECT_TRUE(d->isVisible()) << "aborting leaves finishing to the component";
  // Last use of d is above: finish ends the modal state and drops the dialog.
  EXPECT_EQ(p->finish(), kResultOk);
  EXPECT_EQ(UController::get().getModalWindow(), nullptr);
  EXPECT_EQ(imp(p)->getDialog(), nullptr);
  p->release();
}
} // namespace
