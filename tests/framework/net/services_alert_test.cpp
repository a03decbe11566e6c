// The services table under real input: a service that fails to start when its check box
// is clicked puts up the failure alert and stays inactive.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FPluginComponent.h"
#include "ModuleTestSupport.h"
#include "UServicesMatrixDef.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>

namespace {
class ServicesAlertTest : public moduletest::ModuleFolderTest {
protected:
  // A service's failure alert is clicked with real input here, so the whole suite stops at once
  // when no display can be had.
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::ensureDisplay()); }
  void SetUp() override {
    UController::get().reset();
    ASSERT_TRUE(UController::get().initPlatform());
    ModuleFolderTest::SetUp();
    install({"Alpha"});
    services = new FServiceManager(*registry);
  }
  void TearDown() override {
    // The manager was built on the fixture's registry, so it is released before the base class
    // takes the module folder down.
    services->release();
    ModuleFolderTest::TearDown();
    windowtest::runLoopFor(30);
    UController::get().reset();
    FDefaultPool::get().reset();
  }
  FServiceManager* services = nullptr;
};

TEST_F(ServicesAlertTest, AServiceThatFailsToStartShowsTheAlertAndStaysInactive) {
  ASSERT_EQ(services->startAll(), 2); // the refusing service ends inactive
  auto* def = new UServicesMatrixDef(services);
  services->collectServices(def->getRows());
  // The search stops at the named row or at the first null row. A missing service therefore leaves
  // `row` one past the end, and the null check below reports it.
  int32 row = 0;
  while (def->rowAt(row) && def->rowAt(row)->getName().compare("Refusing Service", 0) != 0) ++row;
  FComponentDescription* refusing = def->rowAt(row);
  ASSERT_NE(refusing, nullptr);
  ASSERT_FALSE(refusing->isActive());
  controltest::ShownAlert shown;
  // Two steps: wait until an alert is up and copy its text and frames into `shown`, then click the
  // middle of the first frame. An empty frame answers false instead of clicking at a meaningless
  // point.
  DialogDriver driver({[&] { return controltest::shownAlert(&shown); },
                       [&] {
                         const URect& f = shown.frames[0];
                         if (f.isEmpty()) return false;
                         windowtest::click((f.left + f.right) / 2, (f.top + f.bottom) / 2);
                         return true;
                       }});
  // The driver has to run before the click, because the alert comes up inside `cellClicked` and
  // this thread cannot answer it from here.
  driver.start();
  def->cellClicked(row, 0, true);
  driver.stop();
  EXPECT_TRUE(driver.finished());
  EXPECT_EQ(shown.text, "The Component failed to initialize!");
  EXPECT_FALSE(refusing->isActive());
  EXPECT_EQ(services->getService(refusing->getClassId()), nullptr);
  EXPECT_EQ(services->countRunning(), 2);
  def->dropReference();
}
} // namespace
