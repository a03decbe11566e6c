// The text editor's store and value without a window: the binary record (the byte block,
// then the cursor and two zeros), the attribute form ("Data", "Cursor"), the class tests,
// and the value's text form.
#include "FArchive.h"
#include "FAttributes.h"
#include "FHostClassEntry.h"
#include "FMemoryStream.h"
#include "UTextEditorBuffer.h"
#include "UTextEditorValue.h"
#include "UTextEditorView.h"
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {
using BufferBytes = std::vector<uint8>;

// Stores the object through an archive opened for writing (true; the reading archives below pass
// false) and copies the bytes out, because the stream and its memory end with this function. A
// refused write is reported but still returns whatever was produced, so callers check the size
// before indexing.
BufferBytes written(const CmObject& object) {
  FMemoryStream stream;
  FArchive archive(&stream, true);
  EXPECT_TRUE(object.writeTo(archive));
  const uint8* p = reinterpret_cast<const uint8*>(stream.getData());
  return BufferBytes(p, p + stream.getSize());
}

// Builds the word lowest byte first whatever the host's byte order: 06 00 00 00 gives 6. There is
// no bounds check, so at + 4 must not exceed b.size().
uint32 wordAt(const BufferBytes& b, size_t at) {
  return static_cast<uint32>(b[at]) | (static_cast<uint32>(b[at + 1]) << 8) |
         (static_cast<uint32>(b[at + 2]) << 16) | (static_cast<uint32>(b[at + 3]) << 24);
}

// Returns a std::string copy, since the FString that getText fills is gone on return.
std::string bufferTextOf(const UTextEditorBuffer& b) {
  FString t;
  b.getText(t);
  return t.text();
}

TEST(TextEditorBufferTest, TheBinaryRecordIsTheBlockThenTheCursorAndTwoZeros) {
  UTextEditorBuffer buffer;
  ASSERT_TRUE(buffer.setText("ab\ncd"));
  buffer.setCursor(3);
  const BufferBytes b = written(buffer);
  // Size (the text and its terminator), used size (the text), the block, three words.
  ASSERT_EQ(b.size(), 4u + 4u + 6u + 12u);
  EXPECT_EQ(wordAt(b, 0), 6u);
  EXPECT_EQ(wordAt(b, 4), 5u);
  // Six bytes are compared, so the terminator is checked as well as the five characters.
  EXPECT_EQ(std::memcmp(&b[8], "ab\ncd\0", 6), 0);
  // The block starts at 8 and takes 6 bytes, which puts the cursor at 14, then the zeros at 18 and
  // 22. These offsets are unaligned, which wordAt copes with by reading single bytes.
  EXPECT_EQ(wordAt(b, 14), 3u);
  EXPECT_EQ(wordAt(b, 18), 0u);
  EXPECT_EQ(wordAt(b, 22), 0u);

  UTextEditorBuffer back;
  // The stream works directly on b's memory, so b has to outlive it.
  FMemoryStream stream(const_cast<uint8*>(b.data()), static_cast<int64>(b.size()));
  FArchive archive(&stream, false);
  ASSERT_TRUE(back.readFrom(archive));
  EXPECT_EQ(bufferTextOf(back), "ab\ncd");
  EXPECT_EQ(back.getCursor(), 3);
  // A record cut short is refused and leaves the buffer as it was.
  FMemoryStream shortStream(const_cast<uint8*>(b.data()), static_cast<int64>(b.size() - 4));
  FArchive shortArchive(&shortStream, false);
  UTextEditorBuffer untouched;
  untouched.setText("kept");
  // Only the last zero word is missing (22 of 26 bytes), so the text and the cursor could still be
  // read in full. A reader that applied fields as they arrived would leave "ab\ncd" and 3 here
  // instead of "kept" and 0.
  EXPECT_FALSE(untouched.readFrom(shortArchive));
  EXPECT_EQ(bufferTextOf(untouched), "kept");
  EXPECT_EQ(untouched.getCursor(), 0);
}

TEST(TextEditorBufferTest, TheAttributesAreDataAndCursor) {
  UTextEditorBuffer buffer;
  buffer.setText("line one\nline two");
  buffer.setCursor(9);
  FAttributes a;
  ASSERT_TRUE(buffer.storeAttributes(a));
  // 8 + 1 + 8 characters: unlike the block of the binary record, "Data" carries no terminator.
  EXPECT_EQ(a.getBinarySize("Data"), 17);
  int32 cursor = -1;
  EXPECT_TRUE(a.getInt("Cursor", cursor));
  EXPECT_EQ(cursor, 9);
  // Loading "Data" sizes the buffer to the attribute, whatever it held before.
  FAttributes other;
  // Three bytes without a terminator, shorter than the 17 held before, so any leftover of the old
  // text would show.
  other.setBinary("Data", "xyz", 3, true);
  other.setInt("Cursor", 1);
  ASSERT_TRUE(buffer.loadAttributes(other));
  EXPECT_EQ(bufferTextOf(buffer), "xyz");
  EXPECT_EQ(buffer.getTextLength(), 3);
  EXPECT_EQ(buffer.getCursor(), 1);
}

TEST(TextEditorBufferTest, ClassTestsAndCopies) {
  UTextEditorBuffer buffer;
  buffer.setText("copy me");
  buffer.setCursor(4);
  struct Case {
    const char* name;
    bool typeOf;
  };
  // The class answers to its own name and to those of its bases, but not to the value class that
  // holds it.
  const Case cases[] = {{"UTextEditorBuffer", true},
                        {"CmBuffer", true},
                        {"CmObject", true},
                        {"UTextEditorValue", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(buffer.isTypeOf(c.name), c.typeOf);
  }
  CmObject* copy = buffer.clone();
  ASSERT_NE(copy, nullptr);
  auto* b = static_cast<UTextEditorBuffer*>(copy);
  EXPECT_EQ(bufferTextOf(*b), "copy me");
  EXPECT_EQ(b->getCursor(), 4);
  // The clone comes with a reference that belongs to the caller.
  copy->dropReference();
  UTextEditorValue value;
  EXPECT_TRUE(value.isTypeOf("UTextEditorValue"));
  EXPECT_TRUE(value.isTypeOf("UValue"));
  EXPECT_STREQ(value.getClassName(), "UTextEditorValue");
}

TEST(TextEditorBufferTest, TheValuesTextIsTheBuffersAndSurvivesWithoutAView) {
  auto* buffer = new UTextEditorBuffer;
  buffer->setText("first");
  UTextEditorValue value(buffer);
  // One reference from new, one taken by the value.
  EXPECT_EQ(buffer->getRefCount(), 2);
  FString t;
  value.toString(t);
  EXPECT_STREQ(t.text(), "first");
  // Setting the text with no view showing the buffer keeps it (it used to be dropped).
  value.getInterface()->setText("second\nline");
  value.toString(t);
  EXPECT_STREQ(t.text(), "second\nline");
  auto* other = new UTextEditorBuffer;
  value.setBuffer(other);
  // Changing buffers gives up the value's reference to the old one and takes one on the new, so
  // the test still has to drop its own on both.
  EXPECT_EQ(buffer->getRefCount(), 1);
  EXPECT_EQ(other->getRefCount(), 2);
  other->dropReference();
  buffer->dropReference();
}

TEST(TextEditorBufferTest, ComponentsGetAValueWithANewEmptyBufferByItsClassId) {
  // Pending registrations are run before createObject looks the class up by its id.
  FHostClassInit::runPending();
  // The id's four words as they are given: 9CB036D5 D1F34E26 908E80AD 78962E01.
  const FUID id(0x9CB036D5, 0xD1F34E26, 0x908E80AD, 0x78962E01);
  EXPECT_EQ(id, CID_UTextEditorValue);
  FUnknown* made = FHostClasses::createObject(id);
  ASSERT_NE(made, nullptr);
  IValue* value = nullptr;
  TUID iid;
  IID_IValue.toTUID(iid);
  ASSERT_EQ(made->queryInterface(iid, reinterpret_cast<void**>(&value)), kResultOk);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->getKind(), UValue::kStringKind);
  // Starts non-empty, so the comparison with "" proves that getText wrote the terminator.
  char text[128] = "x"; // the room IValue::getText writes into
  value->getText(text);
  EXPECT_STREQ(text, "");
  value->setText("from a component");
  value->getText(text);
  EXPECT_STREQ(text, "from a component");
  // queryInterface added a reference of its own, hence two releases for one object.
  value->release();
  made->release();
}

TEST(TextEditorBufferTest, AViewWithoutAWindowKeepsItsBuffer) {
  auto* buffer = new UTextEditorBuffer;
  buffer->setText("kept");
  {
    auto* view = new UTextEditorView(URect(0, 0, 100, 100), buffer, 0);
    EXPECT_EQ(view->getBuffer(), buffer);
    EXPECT_EQ(buffer->getView(), view);
    EXPECT_EQ(view->getNativeControl(), nullptr);
    // No native control: storing leaves the buffer's text alone; every query answers 0.
    view->storeToValue();
    EXPECT_EQ(bufferTextOf(*buffer), "kept");
    EXPECT_EQ(view->getTextLength(), 0);
    EXPECT_EQ(view->getCaretPosition(), 0);
    // The search looks in the control, not in the buffer, so it fails although the buffer holds
    // this very word; the search text is remembered all the same.
    EXPECT_FALSE(view->findText("kept", 0));
    EXPECT_STREQ(view->getSearchText().text(), "kept");
    auto* next = new UTextEditorBuffer;
    EXPECT_TRUE(view->setBuffer(next, true));
    // The link runs both ways: setBuffer must clear the old buffer's pointer to the view, or that
    // pointer would dangle once the view is gone.
    EXPECT_EQ(buffer->getView(), nullptr);
    EXPECT_EQ(next->getView(), view);
    next->dropReference();
    view->dropReference();
  }
  // Only the test's reference is left: the view has returned the one it held.
  EXPECT_EQ(buffer->getRefCount(), 1);
  buffer->dropReference();
}

TEST(TextEditorBufferTest, BothArchivesKeepTheTextWhileTheViewHasNoControl) {
  auto* buffer = new UTextEditorBuffer;
  buffer->setText("precious text");
  buffer->setCursor(2);
  auto* view = new UTextEditorView(URect(0, 0, 100, 100), buffer, 0);
  ASSERT_EQ(buffer->getView(), view);
  ASSERT_EQ(view->getNativeControl(), nullptr);
  // The connected view reports a text length of 0 without a control, so a buffer that fetched its
  // text from the view before saving would write an empty record.
  const BufferBytes b = written(*buffer);
  ASSERT_EQ(b.size(), 4u + 4u + 14u + 12u);
  EXPECT_EQ(wordAt(b, 4), 13u);
  EXPECT_EQ(std::memcmp(&b[8], "precious text", 13), 0);
  FAttributes a;
  ASSERT_TRUE(buffer->storeAttributes(a));
  ASSERT_EQ(a.getBinarySize("Data"), 13);
  // One byte more than is read, and zeroed, so the 13 characters end in a terminator for the
  // string comparison.
  char data[14] = {};
  ASSERT_TRUE(a.getBinary("Data", data, 13));
  EXPECT_STREQ(data, "precious text");
  // Saving must not have altered the buffer itself either.
  EXPECT_EQ(bufferTextOf(*buffer), "precious text");
  view->dropReference();
  buffer->dropReference();
}
} // namespace
