// The skeleton's lines: the element and its attributes byte for byte, the texts trimmed,
// and every byte that XML cannot hold as it stands escaped, so that the model reads the
// document back with the plug-in's texts (and any XML reader reads it at all).
#include "FString.h"
#include "FMemoryStream.h"
#include "PSkeleton.h"
#include "ProbePlugins.h"
#include "QXMParamStructure.h"
#include "SkeletonTexts.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// What the model reads back from a text: the trimmed text with the control bytes that XML
// cannot hold as '?'.
std::string readBack(const char* text) {
  std::string out = skeleton::trimmed(text ? text : "");
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = '?';
  // Well-formed UTF-8 is written as it is and read as the characters it encodes, held in the
  // framework's encoding; other bytes go through character references byte by byte.
  FString framework(out.c_str());
  if (framework.fromUTF8()) return framework.text();
  return out;
}

} // namespace

std::string skeletonOfTexts() {
  std::string document = skeleton::kOpening;
  for (int i = 0; i < probeplugins::kTextCount; ++i) {
    const probeplugins::Texts& t = probeplugins::kTexts[i];
    document += skeleton::paramLine(i, t.name ? t.name : "", t.label ? t.label : "");
  }
  return document + skeleton::kClosing;
}

TEST(Skeleton, ParamLinesByteForByte) {
  struct Case {
    int32_t index;
    const char* name;
    const char* label;
    const char* line;
  };
  const Case cases[] = {
      {0, "Gain", "dB", "\t<Param id=\"0\" name=\"Gain\" label=\"dB\"/>\n"},
      {12, "  Mix  ", "\t%\r\n", "\t<Param id=\"12\" name=\"Mix\" label=\"%\"/>\n"},
      {3, "", "", "\t<Param id=\"3\" name=\"\" label=\"\"/>\n"},
      {7, "In put", "a b", "\t<Param id=\"7\" name=\"In put\" label=\"a b\"/>\n"},
      {1, "Say \"hi\" & <go>", "a>b",
       "\t<Param id=\"1\" name=\"Say &quot;hi&quot; &amp; &lt;go&gt;\" label=\"a&gt;b\"/>\n"},
      {2, "Tab\there", "Line\nend\rx",
       "\t<Param id=\"2\" name=\"Tab&#x9;here\" label=\"Line&#xA;end&#xD;x\"/>\n"},
      {4, "Ctl\x01\x1f", "x\x7f", "\t<Param id=\"4\" name=\"Ctl??\" label=\"x\x7f\"/>\n"},
      {5, "Caf\xe9", "\xc2\xb5s", "\t<Param id=\"5\" name=\"Caf&#xE9;\" label=\"\xc2\xb5s\"/>\n"},
      {6, "\xe2\x82", "\xed\xa0\x80",
       "\t<Param id=\"6\" name=\"&#xE2;&#x82;\" label=\"&#xED;&#xA0;&#x80;\"/>\n"},
      {8, "\xf0\x9f\x8e\x9a", "\xc0\xaf",
       "\t<Param id=\"8\" name=\"\xf0\x9f\x8e\x9a\" label=\"&#xC0;&#xAF;\"/>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(skeleton::paramLine(c.index, c.name, c.label), c.line);
  }
}

TEST(Skeleton, TheModelReadsThePlugInsTextsBack) {
  const std::string document = skeletonOfTexts();
  FMemoryStream stream;
  ASSERT_EQ(stream.write(document.data(), static_cast<int64>(document.size())),
            static_cast<int64>(document.size()));
  stream.rewind();
  QXMParamStructure model;
  ASSERT_TRUE(model.parse(&stream)) << model.getErrorText().text();
  QXMXmlNodes::Node* root = model.getRoot();
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->countChildren(), probeplugins::kTextCount);
  for (int i = 0; i < probeplugins::kTextCount; ++i) {
    SCOPED_TRACE(i);
    auto* param = static_cast<QXMXmlNodes::Param*>(root->childAt(i));
    ASSERT_TRUE(param->isKind(QXMXmlNodes::kParam));
    EXPECT_EQ(std::string(param->name.text()), readBack(probeplugins::kTexts[i].name));
    EXPECT_EQ(std::string(param->label.text()), readBack(probeplugins::kTexts[i].label));
    EXPECT_EQ(std::string(param->id.text()), std::to_string(i));
  }
}
