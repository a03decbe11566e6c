#include "Carbon/Notification.h"
#include "FMessage.h"
#include "UNotification.h"
#include "UTimer.h"
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// An alert while the application is in front installs nothing; while another one is in
// front it marks the application with the alert sound, until the timer takes it back.
TEST(Notification, MarksTheApplicationOnlyFromTheBackground) {
  QxmShimSetFrontProcessId(0);
  EXPECT_EQ(notifyUserIfInBackground(), nullptr);
  EXPECT_EQ(QxmShimInstalledNotification(), nullptr);

  QxmShimSetFrontProcessId(static_cast<int32_t>(getpid()) + 1);
  UTimer* timer = notifyUserIfInBackground();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->getInterval(), 1000);
  EXPECT_EQ(timer->getTag(), 0);
  const NMRec* request = QxmShimInstalledNotification();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->qType, nmType);
  EXPECT_EQ(request->nmMark, 1);
  EXPECT_EQ(request->nmSound, reinterpret_cast<void*>(-1));
  EXPECT_EQ(request->nmIcon, nullptr);
  EXPECT_EQ(request->nmStr, nullptr);

  StopNotification stop;
  FMessage other(static_cast<uint32>(1000));
  EXPECT_EQ(stop.handleMessage(other), 0);
  EXPECT_NE(QxmShimInstalledNotification(), nullptr);
  // The timer's tick: the request goes, and so does the timer.
  FMessage tick(static_cast<uint32>(UTimer::kTimerMessage));
  tick.setObject("Timer", timer, false);
  EXPECT_EQ(stop.handleMessage(tick), 1);
  EXPECT_EQ(QxmShimInstalledNotification(), nullptr);
  EXPECT_TRUE(stop.isTypeOf("StopNotification"));
  EXPECT_TRUE(stop.isTypeOf("CmObject"));
  QxmShimSetFrontProcessId(0);
}
} // namespace
