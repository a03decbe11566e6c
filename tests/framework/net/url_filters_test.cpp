#include "CmLinkedList.h"
#include "CmString.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FUrl.h"
#include "NUrlFilters.h"
#include "TempFolder.h"
#include "UConverter.h"
#include <gtest/gtest.h>
#include <string>

namespace {
class UrlFilters : public ::testing::Test {
protected:
  void SetUp() override { RegisterUrlFilters(); }
};

TEST_F(UrlFilters, TurnNativePathsIntoFileUrlsAndBack) {
  testsupport::TempFolder folder("filters");
  FNPath path(folder.file("dir/a b.txt").c_str(), FPath::kFile);
  UConverter& converter = TheConverter();
  ASSERT_TRUE(converter.canConvert(&path, "FUrl"));
  CmObject* url = converter.convert(&path, "FUrl");
  ASSERT_NE(url, nullptr);
  ASSERT_TRUE(url->isA("FUrl"));
  const FString text = static_cast<FUrl*>(url)->getUrl();
  EXPECT_EQ(std::string(text.text()).rfind("file:///", 0), 0u) << text.text();
  EXPECT_EQ(std::string(text.text()).find('\\'), std::string::npos);
  CmObject* back = converter.convert(url, "FNPath");
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->isA("FNPath"));
  EXPECT_STREQ(static_cast<FNPath*>(back)->getNativePath().text(), path.getNativePath().text());
  // A path asked for as its base class "FPath" converts too (the URL is one).
  CmObject* asPath = converter.convert(&path, "FPath");
  ASSERT_NE(asPath, nullptr);
  EXPECT_TRUE(asPath->isA("FUrl"));
  asPath->dropReference();
  back->dropReference();
  url->dropReference();
}

TEST_F(UrlFilters, ConvertOnlyFileUrlsAndExactSourceClasses) {
  UConverter& converter = TheConverter();
  FUrl web("http://127.0.0.1/a.txt");
  EXPECT_FALSE(converter.canConvert(&web, "FNPath"));
  EXPECT_EQ(converter.convert(&web, "FNPath"), nullptr);
  // A plain path is no native path: the filter's source class must be the object's own.
  FPath plain("x", FPath::kFile);
  EXPECT_EQ(converter.findObjectFilter(&plain, "FUrl"), nullptr);
  EXPECT_EQ(converter.convert(nullptr, "FUrl"), nullptr);
  // Registering again adds nothing: one filter each way.
  RegisterUrlFilters();
  FNPath path("/tmp/x", FPath::kFile);
  UObjectFilter* first = converter.findObjectFilter(&path, "FUrl");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isA("PathToUrlFilter"));
  // Writing a URL as text would need a text filter for native paths: there is none.
  EXPECT_FALSE(converter.canReadOrWriteClass(false, "FUrl", &TextFileType()));
  EXPECT_TRUE(converter.canReadOrWriteClass(true, "CmString", &TextFileType()));
}

TEST(Converter, TextFilterFiguresAndFileTypes) {
  UConverter& converter = TheConverter();
  CmString ab("ab");
  FMemoryStream out;
  out.setFileType(TextFileType());
  ASSERT_TRUE(converter.writeObject(&ab, out));
  ASSERT_EQ(out.getSize(), 3);
  EXPECT_EQ(std::string(out.getData(), 3), std::string("ab\0", 3));
  // 300 bytes come in two chunks and all arrive.
  std::string text(300, 'q');
  text[0] = 'A';
  text[299] = 'Z';
  FMemoryStream in(&text[0], 300);
  in.setFileType(TextFileType());
  CmObject* read = converter.readObject(in, "CmString");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(static_cast<CmString*>(read)->length(), 300);
  EXPECT_EQ(static_cast<CmString*>(read)->text()[299], 'Z');
  read->dropReference();
  // The string's file types: "Text File", once.
  CmLinkedList* types = converter.getFileTypes(&ab);
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 1);
  EXPECT_STREQ(static_cast<FFileType*>(types->at(0))->getName().text(), "Text File");
  types->dropReference();
  FUrl url("http://h/x");
  EXPECT_EQ(converter.getFileTypes(&url), nullptr);
  EXPECT_TRUE(converter.canWriteObject(&ab));
  EXPECT_FALSE(converter.canWriteObject(&url));
  EXPECT_TRUE(converter.canReadFileType(TextFileType(), "CmString"));
  EXPECT_FALSE(converter.canReadFileType(gFileTypeXml, "CmString"));
  // Neither class nor type: no filter.
  EXPECT_EQ(converter.findFileFilter(nullptr, nullptr), nullptr);
  EXPECT_NE(converter.findFileFilter(nullptr, &TextFileType()), nullptr);
}

TEST(Converter, ExportsToAFile) {
  testsupport::TempFolder folder("export");
  UFileFilter* filter = TheConverter().findFileFilter("CmString", &TextFileType());
  ASSERT_NE(filter, nullptr);
  CmString text("exported");
  FNPath path(folder.file("out.txt").c_str(), FPath::kFile);
  ASSERT_TRUE(filter->exportToFile(&text, &path));
  FILE* f = std::fopen(folder.file("out.txt").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buffer[32] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer, f);
  std::fclose(f);
  EXPECT_EQ(std::string(buffer, n), std::string("exported\0", 9));
  // A filter that cannot write exports nothing.
  UFileFilter base;
  EXPECT_FALSE(base.exportToFile(&text, &path));
  // A write that fails is reported with the file's name and leaves no file behind.
  struct FailingFilter : UTextFilter {
    bool write(const CmObject*) override { return false; }
  } failing;
  UFileFilter::SaveDialog save = nullptr;
  UFileFilter::FailureAlert alert = nullptr;
  UFileFilter::getExportDialogs(save, alert);
  static std::string gAlerted;
  gAlerted.clear();
  UFileFilter::setExportDialogs(save, [](const char* name) { gAlerted = name ? name : ""; });
  FNPath broken(folder.file("broken.txt").c_str(), FPath::kFile);
  EXPECT_FALSE(failing.exportToFile(&text, &broken));
  UFileFilter::setExportDialogs(save, alert);
  EXPECT_EQ(gAlerted, "broken.txt");
  EXPECT_EQ(std::fopen(folder.file("broken.txt").c_str(), "rb"), nullptr);
}
} // namespace
