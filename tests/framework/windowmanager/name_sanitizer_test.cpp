// Typed names made into file names, and into XML element names through the presets' encoding.
#include "FNameSanitizer.h"
#include "FPresetFiles.h"
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Tables of typed names are run through two conversions with different promises. File names lose
// information, since "a..b" and "a...b" both become "a_b", and need only be acceptable to
// isSafeFileName. Element names must decode back to exactly what was typed, and the last test also
// puts them through the XML parser.
struct FileCase {
  const char* typed;
  const char* file;
};

TEST(NameSanitizer, FileNamesKeepSafeTextAndLoseWhatCouldLeaveTheFolder) {
  // "../../etc/passwd" expects three underscores, not four: the leading dots vanish as in
  // ".hidden", then "/", ".." and "/" give one each. Some literals are split because a following
  // "e" would be read as part of the hex escape.
  const FileCase cases[] = {
      {"Mixing", "Mixing"},
      {"My Layout 2", "My Layout 2"},
      {"Live.v2", "Live.v2"},
      {"../../etc/passwd", "___etc_passwd"},
      {"..", "_"},
      {"a..b", "a_b"},
      {"a...b", "a_b"},
      {"a/b\\c:d", "a_b_c_d"},
      {"x*y?z\"<>|", "x_y_z____"},
      {"tab\there", "tab_here"},
      {"bell\x07"
       "end",
       "bell_end"},
      {"del\x7F", "del_"},
      {"  .hidden. ", "hidden"},
      {"", "_"},
      {"...", "_"},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const FString file = FNameSanitizer::toFileName(c.typed);
    EXPECT_STREQ(file.text(), c.file);
    // Ties the two functions together: whatever toFileName returns, the checker has to accept.
    EXPECT_TRUE(FNameSanitizer::isSafeFileName(file.text()));
  }
  EXPECT_FALSE(FNameSanitizer::isSafeFileName(".."));
  EXPECT_FALSE(FNameSanitizer::isSafeFileName("a/b"));
  EXPECT_FALSE(FNameSanitizer::isSafeFileName(nullptr));
  EXPECT_STREQ(FNameSanitizer::toFileName(nullptr).text(), "_");
}

struct XmlCase {
  const char* typed;
  const char* element;
};

// A refused character becomes _xHHHH_, so a space gives _x0020_. Typed text that already looks
// like an escape has its underscore encoded: "_x0041_" becomes "_x005F_x0041_", or it would decode
// to "A". "_x41_" lacks four digits and needs no change.
TEST(NameSanitizer, XmlNamesAreKeptWhenValidAndEncodedReversiblyOtherwise) {
  const XmlCase cases[] = {
      {"Layout", "Layout"},
      {"my-layout.v2", "my-layout.v2"},
      {"_under", "_under"},
      {"My Layout", "My_x0020_Layout"},
      {"2nd", "_x0032_nd"},
      {"-dash", "_x002D_dash"},
      {"a<b>&\"c'", "a_x003C_b_x003E__x0026__x0022_c_x0027_"},
      {"_x0041_", "_x005F_x0041_"},
      {"_x41_", "_x41_"},
      {"name:space", "name_x003A_space"},
      {"tab\tend", "tab_x0009_end"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const XmlCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const FString element = FPresetFiles::encodeElementName(c.typed);
    EXPECT_STREQ(element.text(), c.element);
    EXPECT_STREQ(FPresetFiles::decodeElementName(element.text()).text(), c.typed);
  }
  // Text that is no encoding stays as it is.
  for (const char* plain : {"_x00_", "_x0000_", "_x0100_", "_xZZZZ_", "_x004"})
    EXPECT_STREQ(FPresetFiles::decodeElementName(plain).text(), plain) << plain;
  EXPECT_STREQ(FPresetFiles::decodeElementName(nullptr).text(), "");
}

TEST(NameSanitizer, EveryEncodedNameIsAnElementTheXmlReaderAccepts) {
  // Includes control characters and a lone 0xFF byte, which is not valid UTF-8.
  const char* typed[] = {"My Layout",         "2nd", "a<b>&c", "\x01\x02", "..", "\xFF",
                         "Gr\xC3\xBC\xC3\x9F"};
  for (const char* t : typed) {
    SCOPED_TRACE(t);
    const FString element = FPresetFiles::encodeElementName(t);
    const std::string document = "<" + std::string(element.text()) + "/>";
    FMemoryStream stream;
    ASSERT_EQ(stream.write(document.data(), static_cast<int64>(document.size())),
              static_cast<int64>(document.size()));
    // Writing leaves the position at the end, so without the rewind the parser would find nothing
    // to read.
    stream.seek(0, 0);
    FXmlParser parser(&stream, true);
    EXPECT_TRUE(parser.parse()) << document;
  }
}
} // namespace
