// The clipboard on the X display, against another program: xclip writes and reads the
// CLIPBOARD selection while the test's program answers and asks.
#include "CmString.h"
#include "FSystemLanguage.h"
#include "HIToolbox/HIToolbox.h"
#include "HIToolbox/Scrap.h"
#include "TempFolder.h"
#include "UClipboard.h"
#include "XClipboardPeer.h"
#include <gtest/gtest.h>
#include <string>

namespace {
using testsupport::TempFolder;
// Takes one event of any kind from the queue, or gives up after the time. Removing the event makes
// it ours to release. Requests from other programs are answered while events are processed, so a
// test that waits for xclip has to keep calling this.
void pump(double seconds) {
  EventRef e = nullptr;
  if (ReceiveNextEvent(0, nullptr, seconds, true, &e) == noErr && e) ReleaseEvent(e);
}

// Given to xclipOut() as the work to do while xclip waits: xclip asks this very process for the
// text, so blocking on it without pumping would leave both waiting.
void pumpBriefly() { pump(0.01); }

// What another program reads from the clipboard in a target; empty with a failed read.
std::string xclipOut(const TempFolder& folder, const char* target = "UTF8_STRING",
                     int* status = nullptr) {
  return xclippeer::xclipOut(folder, pumpBriefly, target, status);
}

using xclippeer::clipboardOwner;
using xclippeer::Offer;

// The clipboard is shared by the whole program, so each test starts and ends with no items in it.
class ClipboardX : public ::testing::Test {
protected:
  void SetUp() override {
    // The skip leaves SetUp at once, and the test body is not run.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TheClipboard().removeAll();
  }
  void TearDown() override {
    // One test switches the language and with it the default encoding; this undoes it even if that
    // test stops at a failed ASSERT.
    FSystemLanguage::clearOverride();
    TheClipboard().removeAll();
  }
  TempFolder folder_;
};

TEST_F(ClipboardX, AddedStringsReachOtherProgramsAsUtf8) {
  struct Case {
    const char* name;
    const char* text; // the framework's text in MacRoman
    const char* utf8; // what another program reads (the MacRoman table's characters)
  };
  // The literals are split before "e" because it is a hex digit and would be read as part of the
  // escape. In MacRoman 0x9F, 0xA7 and 0x8A are the letters that take two bytes each in UTF-8.
  // Carriage returns and line feeds pass unchanged.
  const Case cases[] = {
      {"plain", "copy me", "copy me"},
      {"line breaks", "one\rtwo\nthree", "one\rtwo\nthree"},
      {"MacRoman letters",
       "Gr\x9F\xA7"
       "e \x8A",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xC3\xA4"},
  };
  for (const Case& c : cases) {
    auto* text = new CmString(c.text);
    TheClipboard().removeAll();
    EXPECT_TRUE(TheClipboard().add(text)) << c.name;
    // The clipboard holds its own reference, so the item stays after ours is dropped.
    text->dropReference();
    EXPECT_EQ(TheClipboard().count(), 1) << c.name;
    EXPECT_EQ(xclipOut(folder_), c.utf8) << c.name;
    EXPECT_EQ(xclipOut(folder_, "STRING").empty(), false) << c.name;
  }
  // Asks about the text of the last case, which is still on the clipboard.
  const std::string targets = xclipOut(folder_, "TARGETS");
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos);
  EXPECT_NE(targets.find("TARGETS"), std::string::npos);
}

TEST_F(ClipboardX, TextOfAnotherProgramIsReadWhole) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string expected; // MacRoman
  };
  // 2.5 million characters with a line feed at every thousandth, so a piece lost or repeated
  // between two requests shows in the length or the content.
  std::string large(2500 * 1000, 'x'); // read in many pieces
  for (size_t i = 0; i < large.size(); i += 1000) large[i] = '\n';
  const Case cases[] = {
      {"short", "pasted", "pasted"},
      {"no terminator, odd length", "abc", "abc"},
      {"accented", "caf\xC3\xA9", "caf\x8E"},
      {"larger than one request", large, large},
  };
  for (const Case& c : cases) {
    Offer offer(folder_, c.utf8, "UTF8_STRING");
    EXPECT_TRUE(UClipboard::hasFormat(UClipboard::kPlainText)) << c.name;
    EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kPicture)) << c.name;
    CmString* got = UClipboard::getText(UClipboard::kPlainText);
    ASSERT_NE(got, nullptr) << c.name;
    // The length is counted in MacRoman characters: the accented case is 5 bytes in UTF-8 and 4
    // here.
    EXPECT_EQ(got->length(), static_cast<int32>(c.expected.size())) << c.name;
    // EXPECT_TRUE on the comparison keeps a failure from printing the large text.
    EXPECT_TRUE(std::string(got->text(), static_cast<size_t>(got->length())) == c.expected)
        << c.name;
    got->dropReference();
    EXPECT_EQ(TheClipboard().count(), 0) << c.name; // never read back into the items
  }
}

// Text of another program in malformed UTF-8 (overlong forms, a surrogate, a value above
// U+10FFFF) reaches the scrap's Unicode text with each refused byte as U+FFFD, never as
// the character an overlong form spells ("\xC0\xAF" is no '/', "\xC0\x80" no NUL).
TEST_F(ClipboardX, MalformedUtf8OfAnotherProgramIsNotTakenAsCharacters) {
  // There are 11 refused bytes between the two letters, which gives the 11 replacement characters
  // expected below. "b" stands apart so that it isn't read as a digit of the last escape.
  Offer offer(folder_,
              "a\xC0\xAF\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80"
              "b",
              "UTF8_STRING");
  ScrapRef scrap = nullptr;
  ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
  Size size = 0;
  ASSERT_EQ(GetScrapFlavorSize(scrap, qxmFourCC("utxt"), &size), noErr);
  // The scrap reports bytes, and each UTF-16 unit takes two.
  std::u16string units(static_cast<size_t>(size) / 2, u'\0');
  ASSERT_EQ(GetScrapFlavorData(scrap, qxmFourCC("utxt"), &size, &units[0]), noErr);
  EXPECT_EQ(units, u"a" + std::u16string(11, u'\xFFFD') + u"b");
}

TEST_F(ClipboardX, Utf16TextIsReadInTheOrderOfItsMark) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The length 8 is given because the text contains zero bytes, at which a plain literal would
  // end.
  const Case cases[] = {
      {"big-endian mark", std::string("\xFE\xFF\x00H\x00i\x00!", 8)},
      {"little-endian mark", std::string("\xFF\xFEH\x00i\x00!\x00", 8)},
  };
  for (const Case& c : cases) {
    Offer offer(folder_, c.bytes, "text/plain;charset=utf-16");
    CmString* got = UClipboard::getText(UClipboard::kPlainText);
    ASSERT_NE(got, nullptr) << c.name;
    EXPECT_STREQ(got->text(), "Hi!") << c.name;
    got->dropReference();
  }
}

TEST_F(ClipboardX, PicturesAreSeenButNotRead) {
  // The eight-byte PNG signature and a header: enough for a client to call it an image.
  Offer offer(folder_, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "image/png");
  EXPECT_TRUE(UClipboard::hasFormat(UClipboard::kPicture));
  // Seeing the format does not make it readable as text, so callers have to be ready for null even
  // after hasFormat() says yes.
  EXPECT_EQ(UClipboard::getText(UClipboard::kPicture), nullptr);
  EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kPlainText));
  EXPECT_EQ(UClipboard::getText(UClipboard::kPlainText), nullptr);
}

TEST_F(ClipboardX, ClearingEmptiesTheSystemClipboardAndTheItems) {
  auto* text = new CmString("gone soon");
  TheClipboard().add(text);
  text->dropReference();
  // Makes sure that there is something to clear; otherwise the checks below would pass without
  // clear() doing anything.
  ASSERT_TRUE(UClipboard::hasFormat(UClipboard::kPlainText));
  TheClipboard().clear();
  EXPECT_EQ(TheClipboard().count(), 0);
  EXPECT_FALSE(UClipboard::hasFormat(UClipboard::kPlainText));
  int status = 0;
  EXPECT_EQ(xclipOut(folder_, "UTF8_STRING", &status), "");
  // An empty text would print nothing as well, so the exit status is what shows the refusal.
  EXPECT_NE(status, 0); // the conversion is refused
}

TEST_F(ClipboardX, PutTextBesideWithoutReplacing) {
  CmString first("first");
  CmString second("second");
  TheClipboard().clear();
  EXPECT_TRUE(UClipboard::putText(&first, UClipboard::kPlainText));
  // Plain and rich text share one flavour here, so the second text finds the place taken and the
  // first one stays, readable under both kinds.
  EXPECT_FALSE(UClipboard::putText(&second, UClipboard::kRichText)); // the same flavour
  EXPECT_EQ(xclipOut(folder_), "first");
  CmString* got = UClipboard::getText(UClipboard::kRichText);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(got->text(), "first");
  got->dropReference();
  struct Refusal {
    const char* name;
    const CmObject* object;
    int32 kind;
  };
  // Serves as an object that is not a string.
  UClipboard notText;
  const Refusal refusals[] = {{"no object", nullptr, 0},
                              {"not a string", &notText, 0},
                              {"picture from a string", &first, 2},
                              {"unknown kind", &first, 3},
                              {"negative kind", &first, -1}};
  for (const Refusal& r : refusals) EXPECT_FALSE(UClipboard::putText(r.object, r.kind)) << r.name;
  EXPECT_FALSE(UClipboard::hasFormat(3));
  EXPECT_EQ(UClipboard::getText(-1), nullptr);
}

TEST_F(ClipboardX, RequestOfAVanishedClientEndsNothing) {
  auto* text = new CmString("still here");
  TheClipboard().add(text);
  text->dropReference();
  auto* d = static_cast<Display*>(QxmX11Display());
  const ::Window owner = clipboardOwner();
  ASSERT_NE(owner, static_cast<::Window>(None));
  // A request whose requestor window does not exist: answering it is an X error.
  XEvent request{};
  request.xselectionrequest.type = SelectionRequest;
  request.xselectionrequest.owner = owner;
  request.xselectionrequest.requestor = 0x1FFFFFF;
  request.xselectionrequest.selection = XInternAtom(d, "CLIPBOARD", False);
  request.xselectionrequest.target = XInternAtom(d, "UTF8_STRING", False);
  request.xselectionrequest.property = XInternAtom(d, "QXM_TEST", False);
  request.xselectionrequest.time = CurrentTime;
  // With no event mask the event goes to the client that created the owner window, which is this
  // program. It then handles the request as if another client had asked.
  XSendEvent(d, owner, False, NoEventMask, &request);
  XFlush(d);
  // Gives the program time to take the request and the X error that follows. Xlib's default error
  // handler would end the process, so reaching the next line with the text intact is the proof.
  pump(0.2);
  EXPECT_EQ(xclipOut(folder_), "still here");
}

TEST_F(ClipboardX, TextInvalidInTheDefaultEncodingPutsNothingButIsKept) {
  auto* before = new CmString("before");
  TheClipboard().add(before);
  before->dropReference();
  FSystemLanguage language;
  FSystemLanguage::setOverride(FSystemLanguage::indexOfCode("jp"));
  // Without this encoding the test would mean nothing, since the byte 0x81 is a valid letter in
  // MacRoman.
  ASSERT_EQ(FString::defaultEncoding(), static_cast<uint32>(kCFStringEncodingShiftJIS_X0213_00));
  auto* broken = new CmString("\x81"); // a lead byte without its trail byte
  TheClipboard().add(broken);
  broken->dropReference();
  // The broken text is kept as an item although it can't be converted, and other programs still
  // get the earlier text.
  EXPECT_EQ(TheClipboard().count(), 2);
  EXPECT_EQ(xclipOut(folder_), "before");
}
} // namespace
