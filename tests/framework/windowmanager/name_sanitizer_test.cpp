// Typed names made into file names and XML element names.
#include "FNameSanitizer.h"
#include "FMemoryStream.h"
#include "FXmlParser.h"
#include <gtest/gtest.h>
#include <string>

namespace {
struct FileCase {
  const char* typed;
  const char* file;
};

TEST(NameSanitizer, FileNamesKeepSafeTextAndLoseWhatCouldLeaveTheFolder) {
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
    EXPECT_TRUE(FNameSanitizer::isSafeFileName(file.text()));
  }
  EXPECT_FALSE(FNameSanitizer::isSafeFileName(".."));
  EXPECT_FALSE(FNameSanitizer::isSafeFileName("a/b"));
  EXPECT_FALSE(FNameSanitizer::isSafeFileName(nullptr));
  EXPECT_STREQ(FNameSanitizer::toFileName(nullptr).text(), "_");
}

// An XML name of ASCII name characters, as the encoding gives.
bool isXmlName(const char* name) {
  auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!name || !start(name[0])) return false;
  for (const char* p = name; *p; ++p)
    if (!start(*p) && !(*p >= '0' && *p <= '9') && *p != '-' && *p != '.') return false;
  return true;
}

struct XmlCase {
  const char* typed;
  const char* element;
};

TEST(NameSanitizer, XmlNamesAreKeptWhenValidAndEncodedReversiblyOtherwise) {
  const XmlCase cases[] = {
      {"Layout", "Layout"},
      {"my-layout.v2", "my-layout.v2"},
      {"_under", "_under"},
      {"My Layout", "My_x20_Layout"},
      {"2nd", "_x32_nd"},
      {"-dash", "_x2D_dash"},
      {"a<b>&\"c'", "a_x3C_b_x3E__x26__x22_c_x27_"},
      {"_x41_", "_x5F_x41_"},
      {"name:space", "name_x3A_space"},
      {"", "_x00_"},
      {"\xC3\xA9t\xC3\xA9", "_xC3__xA9_t_xC3__xA9_"},
  };
  for (const XmlCase& c : cases) {
    SCOPED_TRACE(c.typed);
    const FString element = FNameSanitizer::toXmlName(c.typed);
    EXPECT_STREQ(element.text(), c.element);
    EXPECT_TRUE(isXmlName(element.text()));
    EXPECT_STREQ(FNameSanitizer::decodeXmlName(element.text()).text(), c.typed);
  }
}

TEST(NameSanitizer, EveryEncodedNameIsAnElementTheXmlReaderAccepts) {
  const char* typed[] = {"My Layout", "2nd", "a<b>&c", "\x01\x02", "..", "\xFF"};
  for (const char* t : typed) {
    SCOPED_TRACE(t);
    const FString element = FNameSanitizer::toXmlName(t);
    const std::string document = "<" + std::string(element.text()) + "/>";
    FMemoryStream stream;
    ASSERT_EQ(stream.write(document.data(), static_cast<int64>(document.size())),
              static_cast<int64>(document.size()));
    stream.seek(0, 0);
    FXmlParser parser(&stream, true);
    EXPECT_TRUE(parser.parse()) << document;
  }
}
} // namespace
