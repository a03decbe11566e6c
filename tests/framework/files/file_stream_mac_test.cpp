// The Mac form's buffered file stream on a device that takes no bytes: the error kept is
// the cause of the failure, also when the buffer fails only at the flush.
#include "FFileStream.h"
#include "FString.h"
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {
struct FullCase {
  const char* name;
  int64 bytes;
  bool flushed;
};

TEST(FFileStreamMac, AFullDeviceReportsNoSpaceFromTheWriteOrTheFlush) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "this machine has no /dev/full";
  const FullCase cases[] = {
      {"more than the buffer: the write fails", 40000, false},
      {"within the buffer: the flush fails", 100, true},
  };
  for (const FullCase& k : cases) {
    SCOPED_TRACE(k.name);
    FFileStream s(FFileStream::kRead | FFileStream::kWrite);
    ASSERT_TRUE(s.openNative("/dev/full", false));
    std::vector<char> bytes(static_cast<size_t>(k.bytes), 'x');
    s.write(bytes.data(), k.bytes);
    if (k.flushed) {
      EXPECT_FALSE(s.hasError()) << "the bytes wait in the buffer";
      s.flush();
    }
    ASSERT_TRUE(s.hasError());
    EXPECT_EQ(s.getError(true), ENOSPC);
    EXPECT_EQ(s.getError(false), -2004);
    FString text;
    s.getErrorText(text);
    EXPECT_STREQ(text.text(), std::strerror(ENOSPC));
    s.clearError();
  }
}
} // namespace
