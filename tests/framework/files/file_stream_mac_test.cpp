// The Mac form's file stream: the buffered mode's 16384-byte buffer and its end of file,
// and, on a device that takes no bytes, the error kept is the cause of the failure, also
// when the buffer fails only at the flush.
#include "FFileStream.h"
#include "FString.h"
#include "TempFolder.h"
#include <filesystem>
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

// Small writes of the buffered mode wait in its 16384-byte buffer: the file on disk grows
// only when the buffer fills or is flushed.
TEST(FFileStreamMac, SmallWritesWaitInTheBufferUntilItFillsOrIsFlushed) {
  testsupport::TempFolder folder("fsmac");
  const std::string path = folder.file("buffered.bin");
  FFileStream s(FFileStream::kRead | FFileStream::kWrite);
  ASSERT_TRUE(s.openNative(path.c_str(), true));
  const std::vector<char> piece(1000, 'x');
  for (int32 i = 0; i < 16; ++i) ASSERT_EQ(s.write(piece.data(), 1000), 1000);
  EXPECT_EQ(std::filesystem::file_size(path), 0u) << "16000 bytes fit the buffer";
  ASSERT_EQ(s.write(piece.data(), 1000), 1000);
  const auto written = std::filesystem::file_size(path);
  EXPECT_GT(written, 0u) << "the buffer filled";
  EXPECT_LT(written, 17000u);
  s.flush();
  EXPECT_EQ(std::filesystem::file_size(path), 17000u);
  EXPECT_EQ(s.getSectorSize(), 0);
}

// The end of a file: the unbuffered mode compares the position with the file's size, the
// buffered one knows it only once a read has met it.
TEST(FFileStreamMac, TheEndIsTheSizeUnbufferedAndAReadThatMetItBuffered) {
  testsupport::TempFolder folder("fsmac");
  const std::string path = folder.file("end.bin");
  {
    FFileStream w(FFileStream::kWrite);
    ASSERT_TRUE(w.openNative(path.c_str(), true));
    ASSERT_EQ(w.write("abc", 3), 3);
  }
  char bytes[8] = {};
  FFileStream unbuffered(FFileStream::kRead | FFileStream::kUnbuffered);
  ASSERT_TRUE(unbuffered.openNative(path.c_str(), false));
  EXPECT_FALSE(unbuffered.isAtEnd());
  ASSERT_EQ(unbuffered.read(bytes, 3), 3);
  EXPECT_TRUE(unbuffered.isAtEnd()) << "no read past the end needed";
  FFileStream buffered(FFileStream::kRead);
  ASSERT_TRUE(buffered.openNative(path.c_str(), false));
  EXPECT_FALSE(buffered.isAtEnd());
  ASSERT_EQ(buffered.read(bytes, 3), 3);
  EXPECT_FALSE(buffered.isAtEnd()) << "no read has met the end yet";
  EXPECT_EQ(buffered.read(bytes, 1), 0);
  EXPECT_TRUE(buffered.isAtEnd());
  FFileStream closed(FFileStream::kRead);
  EXPECT_TRUE(closed.isAtEnd());
  EXPECT_EQ(closed.tell(), -1);
  EXPECT_EQ(closed.seek(0, 0), -1);
  EXPECT_EQ(closed.getSize(), 0);
}
} // namespace
