/*
 * Runs a memory stream through its byte interface and through its line, counted-string, copy and
 * text-line calls. Most tests write bytes, rewind and then read back, because reads and writes
 * share one position. Streams made on the heap are reference counted and end with release(), while
 * those on the stack end with their scope. Table-driven tests build a new stream for each case, so
 * a moved position or a failed read can't affect the next one.
 */
#include "CmBuffer.h"
#include "FMemoryStream.h"
#include "FString.h"
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {
// Hands the caller a stream with one reference, to be given back with release(). The rewind is
// needed because the write leaves the position behind the last byte, where a read would find
// nothing.
FMemoryStream* streamOf(const std::string& bytes) {
  FMemoryStream* s = new FMemoryStream;
  s->write(bytes.data(), static_cast<int64>(bytes.size()));
  s->rewind();
  return s;
}
} // namespace

TEST(IBStream, Adaptor) {
  FMemoryStream* s = streamOf("abcd");
  IBStream* ib = nullptr;
  // A successful query adds a reference, so the count goes from 1 to 2. That is why the test ends
  // with two release() calls, one for each pointer.
  ASSERT_EQ(s->queryInterface(IID_IBStream.data(), reinterpret_cast<void**>(&ib)), kResultOk);
  EXPECT_EQ(s->getRefCount(), 2);
  char buffer[8];
  // The -1 shows whether the call stored a count. Four of the eight requested bytes still make a
  // successful read, but a read that finds nothing leaves the variable alone.
  int32 got = -1;
  EXPECT_EQ(ib->read(buffer, 8, &got), kResultOk);
  EXPECT_EQ(got, 4);
  got = -1;
  EXPECT_EQ(ib->read(buffer, 8, &got), kResultFalse); // at the end: 1, count untouched
  EXPECT_EQ(got, -1);
  int64 at = -9;
  EXPECT_EQ(ib->seek(2, 7, &at), kResultOk); // unknown mode seeks from the start
  EXPECT_EQ(at, 2);
  // Mode 1 moves relative to the current position: 2 - 5 = -3. The call fails, yet the computed
  // target still comes back through the pointer.
  EXPECT_EQ(ib->seek(-5, 1, &at), kResultFalse);
  EXPECT_EQ(at, -3);
  EXPECT_EQ(ib->tell(nullptr), kInvalidArgument);
  // The result pointer of seek() may be null, unlike that of tell(). From position 0 the two bytes
  // overwrite "ab", so the position ends at 2.
  ib->seek(0, 0, nullptr);
  int32 put = 0;
  EXPECT_EQ(ib->write("xy", 2, &put), kResultOk);
  EXPECT_EQ(put, 2);
  int64 where = 0;
  EXPECT_EQ(ib->tell(&where), kResultOk);
  EXPECT_EQ(where, 2);
  // A caller's block that is full refuses the write.
  char block[2] = {};
  // The stream works on the caller's two bytes and can't grow. From position 1 only one of the two
  // bytes would fit, so the write fails and the count keeps its -1.
  FMemoryStream fixed(block, 2);
  fixed.seek(1, 0);
  put = -1;
  EXPECT_EQ(static_cast<IBStream&>(fixed).write("xy", 2, &put), kResultFalse);
  EXPECT_EQ(put, -1);
  ib->release();
  s->release();
}

TEST(FStream, ReadLine) {
  struct Case {
    const char* name;
    std::string bytes;
    // Counts the terminating NUL: with size 4 the first call stores "abc" and leaves "def" for the
    // second. It must not exceed the 16 bytes of the buffer below.
    int64 size;
    const char* first;
    int64 firstLength;
    const char* second;
  };
  // The NUL case passes the explicit length 5, since a string built from the bare literal would
  // end at the NUL and lose "cd".
  const Case cases[] = {
      {"CR LF ends the text before them", std::string("ab\r\nef"), 16, "ab", 2, "ef"},
      {"a lone LF stays in the text", std::string("ab\nef"), 16, "ab\n", 3, "ef"},
      {"size 4 stores three bytes", std::string("abcdef"), 4, "abc", 3, "def"},
      {"NUL ends a line", std::string("ab\0cd", 5), 16, "ab", 2, "cd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream* s = streamOf(c.bytes);
    char buffer[16];
    EXPECT_EQ(s->readLine(buffer, c.size), c.firstLength);
    EXPECT_STREQ(buffer, c.first);
    // The second call shows where the first one stopped: behind the line end or the NUL, or right
    // after the last stored byte when the buffer was full.
    s->readLine(buffer, c.size);
    EXPECT_STREQ(buffer, c.second);
    s->release();
  }
}

TEST(FStream, CountedStrings) {
  FMemoryStream s;
  EXPECT_TRUE(s.writeCountedString("hello"));
  EXPECT_TRUE(s.writeCountedString(nullptr));
  // "hello" takes 4 length bytes and 6 text bytes with its NUL. A null text is stored as a length
  // of 0 alone, which makes 14 bytes in all.
  EXPECT_EQ(s.getSize(), 4 + 6 + 4);
  EXPECT_EQ(FStream::countedStringSize("hello"), 10);
  s.rewind();
  char* text = s.readCountedString();
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "hello");
  // The text is a block of its own that the caller must give back with free(), not with delete.
  std::free(text);
  EXPECT_EQ(s.readCountedString(), nullptr); // length 0
}

TEST(FStream, CountedStringFailures) {
  struct Case {
    const char* name;
    int32 length;
    std::string tail;
  };
  const Case cases[] = {
      // A short read once returned a partly filled block.
      {"short read", 10, "abc"},
      {"negative length", -4, "abcd"},
      {"length beyond the bound", FStream::kMaxCountedStringSize + 1, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream s;
    // The length is written apart from the tail, so it can contradict it: 10 bytes are announced
    // where 3 follow. Each such mismatch has to end in a null result.
    s.writeInt32(c.length);
    s.write(c.tail.data(), static_cast<int64>(c.tail.size()));
    s.rewind();
    EXPECT_EQ(s.readCountedString(), nullptr);
  }
}

TEST(FStream, TransferAndCopy) {
  std::string big;
  // The values repeat only after 256 bytes, so a block copied to a wrong offset fails the
  // comparison unless it is off by a multiple of 256.
  for (int i = 0; i < 3000; ++i) big.push_back(static_cast<char>(i * 7));
  FMemoryStream* source = streamOf(big);
  source->seek(100, 0);
  FMemoryStream target;
  EXPECT_TRUE(target.transferFrom(*source)); // rewinds the source first
  ASSERT_EQ(target.getSize(), 3000);
  EXPECT_EQ(std::memcmp(target.getData(), big.data(), 3000), 0);

  FMemoryStream part;
  // Unlike transferFrom(), copyFrom() starts at the current position, so the copy holds bytes 10
  // to 2509 of the source.
  source->seek(10, 0);
  EXPECT_TRUE(part.copyFrom(*source, 2500));
  ASSERT_EQ(part.getSize(), 2500);
  EXPECT_EQ(std::memcmp(part.getData(), big.data() + 10, 2500), 0);
  // The NUL is written and counted too: 2 characters give 3 bytes.
  EXPECT_EQ(part.writeString("ab", true), 3);
  source->release();
}

TEST(StringStreamForm, RoundTripAndLimits) {
  FMemoryStream s;
  FString text("abc"), empty;
  EXPECT_TRUE(text.writeTo(s));
  EXPECT_TRUE(empty.writeTo(s));
  // "abc" takes a 4-byte length and 4 bytes with its NUL. The empty text is only a length of 0,
  // another 4 bytes.
  EXPECT_EQ(s.getSize(), 4 + 4 + 4);
  s.rewind();
  // Both start with a text, so the second one shows that a stored length of 0 replaces the old
  // content and is not skipped.
  FString back("old"), none("old");
  EXPECT_TRUE(back.readFrom(s));
  EXPECT_STREQ(back.text(), "abc");
  EXPECT_TRUE(none.readFrom(s));
  EXPECT_EQ(none.length(), 0);
}

TEST(StringStreamForm, ReadCases) {
  struct Case {
    const char* name;
    // Includes the terminating NUL, so 50000 gives a text of 49999 characters and 3 gives "xy" out
    // of "xyz".
    int32 length;
    std::string bytes;
    bool ok;
    const char* text;
    // Counts the 4 length bytes as well. An oversized length still moves the position past the
    // announced bytes, here to 50005 although none of them exist, while a negative length leaves
    // it at 4.
    int64 positionAfter;
  };
  const std::string big(50000, 'b');
  const Case cases[] = {
      {"50000 is accepted", 50000, big, true, nullptr, 4 + 50000},
      {"50001 is skipped and fails", 50001, "", false, "keep", 4 + 50001},
      {"last byte not NUL is forced", 3, std::string("xyz"), true, "xy", 7},
      // A short read once left a partly filled text behind.
      {"short read fails empty", 8, std::string("abc"), false, "", 7},
      {"negative length fails", -1, std::string("abc"), false, "keep", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream s;
    s.writeInt32(c.length);
    s.write(c.bytes.data(), static_cast<int64>(c.bytes.size()));
    s.rewind();
    // The old text tells two kinds of failure apart: a refused length leaves "keep" in place, a
    // short read empties it.
    FString t("keep");
    EXPECT_EQ(t.readFrom(s), c.ok);
    // A null text marks the 50000-byte case, where checking the length is enough.
    if (c.text)
      EXPECT_STREQ(t.text(), c.text);
    else
      EXPECT_EQ(t.length(), 49999);
    EXPECT_EQ(s.tell(), c.positionAfter);
  }
}

TEST(FStream, ReadTextLine) {
  struct Case {
    const char* name;
    std::string bytes;
    int32 trimMode;
    bool result;
    std::string text;
    int64 positionAfter;
  };
  // In the first case 7 bytes of text, their CR LF and the CR LF of the empty line make 7 + 2 + 2
  // = 11. The whole run of line ends is consumed, in both trim modes, and the next read starts at
  // 'n'.
  const Case cases[] = {
      {"trim mode 1 drops blanks and skips empty lines", "  a b \t\r\n\r\nn", FStream::kTrimBlanks,
       true, "a b", 11},
      {"trim mode 0 keeps the blanks", "  a b \t\r\n\r\nn", FStream::kKeepBlanks, true, "  a b \t",
       11},
      {"a lone LF ends the line", "ab\ncd", FStream::kTrimBlanks, true, "ab", 3},
      {"a lone CR ends the line", "ab\rcd", FStream::kKeepBlanks, true, "ab", 3},
      {"no line end: the position stays at the end", "xyz", FStream::kKeepBlanks, true, "xyz", 3},
      {"a blank line gives an empty text", " \t\nq", FStream::kTrimBlanks, true, "", 3},
      {"a line end first gives an empty text", "\r\n\nz", FStream::kKeepBlanks, true, "", 3},
      {"another trim mode counts no content", "abc\nd", 2, true, "", 4},
      {"a NUL byte is content", std::string("a\0b\n", 4), FStream::kKeepBlanks, true,
       std::string("a\0b", 3), 4},
      {"error: no byte at all", "", FStream::kKeepBlanks, false, "old", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream* s = streamOf(c.bytes);
    // The size 4 includes the NUL, while the fill size 3 counts the text alone. When no byte can
    // be read, this old content has to survive.
    CmBuffer out("old", 4);
    out.setFillSize(3);
    EXPECT_EQ(s->readTextLine(out, c.trimMode), c.result);
    // Stops the test before the check of the terminating NUL below could read past the end of the
    // buffer.
    ASSERT_GE(out.getSize(), c.text.size() + 1);
    EXPECT_EQ(out.getFillSize(), c.text.size());
    // Compares by length and not as a C string, because one case has a NUL inside its text.
    EXPECT_EQ(std::string(out.data(), c.text.size()), c.text);
    EXPECT_EQ(out.data()[c.text.size()], '\0');
    EXPECT_EQ(s->tell(), c.positionAfter);
    s->release();
  }
}

TEST(FStream, ReadTextLineReadsLineAfterLine) {
  // The second read drops the blanks and also consumes the empty line, so the third gets "three",
  // which has no line end. Nothing is left for a fourth read, which must fail.
  FMemoryStream* s = streamOf("one\r\n  two  \n\nthree");
  CmBuffer out;
  const char* expected[] = {"one", "two", "three"};
  for (const char* e : expected) {
    SCOPED_TRACE(e);
    ASSERT_TRUE(s->readTextLine(out, FStream::kTrimBlanks));
    EXPECT_STREQ(out.data(), e);
  }
  EXPECT_FALSE(s->readTextLine(out, FStream::kTrimBlanks));
  s->release();
}

namespace {
// Reads forward only: every seek fails, as on a pipe.
class ForwardOnlyStream : public FMemoryStream {
public:
  // Declaring this seek() hides the inherited overloads of the same name. The using-declaration
  // brings the others back, while a call with these two parameters still ends here.
  int64 seek(int64, int32) override { return -1; }
  using FMemoryStream::seek;
};
} // namespace

// An unbounded line once grew the text without limit; a failed seek once gave a wrong text.
TEST(FStream, ReadTextLineFailures) {
  struct Case {
    const char* name;
    std::string bytes;
    bool forwardOnly;
  };
  const Case cases[] = {
      {"a line longer than the limit",
       std::string(static_cast<size_t>(FStream::kMaxTextLineSize) + 1, 'x'), false},
      {"a stream that cannot move back", "ab\ncd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FMemoryStream* s = c.forwardOnly ? new ForwardOnlyStream : new FMemoryStream;
    s->write(c.bytes.data(), static_cast<int64>(c.bytes.size()));
    s->rewind();
    CmBuffer out("old", 4);
    out.setFillSize(3);
    EXPECT_FALSE(s->readTextLine(out, FStream::kKeepBlanks));
    // Text and fill size must both be unchanged, so a failure can't hand the caller part of a
    // line.
    EXPECT_EQ(out.getFillSize(), 3u);
    EXPECT_STREQ(out.data(), "old");
    // After the overlong line the stream is back where the read began. A stream that refuses to
    // seek can't promise that, so its position is not checked.
    if (!c.forwardOnly) {
      EXPECT_EQ(s->tell(), 0);
    }
    s->release();
  }
}
