// The HIToolbox stand-in's windows use the process's one X connection (the same one the
// AppKit stand-in uses, tested with the Mac layer).
#include "HIToolbox/HIToolbox.h"
#include "X11Connection/X11Connection.h"

#include <gtest/gtest.h>

TEST(X11Connection, HIToolboxUsesTheProcessConnection) {
  void* connection = QxmX11Display();
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(QxmHIToolboxDisplay(), connection);
  EXPECT_EQ(QxmX11Display(), connection); // opened once
}
