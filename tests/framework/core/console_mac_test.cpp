// The standard console natively: it writes to and reads from the descriptors it is given.
#include "FStdConsole.h"
#include "FString.h"
#include <gtest/gtest.h>
#include <unistd.h>

TEST(StdConsole, WritesAndReadsThroughTheDescriptors) {
  int out[2], in[2];
  ASSERT_EQ(pipe(out), 0);
  ASSERT_EQ(pipe(in), 0);
  {
    FStdConsole console(out[1], in[0]);
    EXPECT_EQ(console.write(FString("ab\ncd")), 5);
    ConsolePoint cursor;
    console.getCursor(cursor);
    EXPECT_EQ(cursor.h, 2);
    EXPECT_EQ(cursor.v, 1);
    ASSERT_EQ(::write(in[1], "hi\r\n", 4), 4);
    close(in[1]);
    FString line;
    EXPECT_EQ(console.readLine(line), 2);
    EXPECT_STREQ(line.text(), "hi");
    EXPECT_EQ(console.readChar(), 0);
    ConsolePoint size{9, 9};
    console.getSize(size);
    EXPECT_EQ(size.h, 0);
  }
  char buffer[16] = {};
  close(out[1]);
  EXPECT_EQ(read(out[0], buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "ab\ncd");
  close(out[0]);
  close(in[0]);
}
