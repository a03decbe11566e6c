// Mac program resources: by name files of the bundle's resources, by number classic resources.
#include "FStream.h"
#include "Carbon/Resources.h"
#include "ResourceTestSupport.h"
#include "UResource.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
using resourcetest::fileBytes;
using resourcetest::streamBytes;
} // namespace

// A reference by name is a file of the bundle's resources, never a classic resource.
TEST(ResourceTest, MacNamedResourcesAreBundleFiles) {
  const std::vector<uint8> expected = fileBytes(std::string(QXM_BMP_FILES) + "/pil_24.bmp");
  UResource named(UResource::kData, "bmp00007.bmp", nullptr);
  EXPECT_EQ(named.findResource(), nullptr);
  EXPECT_EQ(named.getSize(), static_cast<int32>(expected.size()));
  FStream* stream = named.openStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(streamBytes(*stream), expected);
  stream->dropReference();
  UResource absent(UResource::kData, "no such file", nullptr);
  EXPECT_EQ(absent.openStream(), nullptr);
  EXPECT_EQ(absent.getSize(), 0);
  EXPECT_NE(UResource::applicationResourceFile(), 0);
}

// A name's folder part names a subfolder of the bundle's resources; a name without one
// looks in the resources folder itself.
TEST(ResourceTest, MacANamesFolderPartIsASubfolderOfTheResources) {
  const std::vector<uint8> expected = fileBytes(std::string(QXM_BMP_FILES) + "/pil_24.bmp");
  struct Case {
    const char* name;
    bool found;
  };
  const Case cases[] = {
      {"sub/inner.bin", true},
      {"inner.bin", false},        // only in the subfolder
      {"sub/bmp00007.bmp", false}, // only in the resources folder itself
      {"bmp00007.bmp", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UResource named(UResource::kData, c.name, nullptr);
    FStream* stream = named.openStream();
    EXPECT_EQ(stream != nullptr, c.found);
    if (stream) {
      EXPECT_EQ(streamBytes(*stream), expected);
      stream->dropReference();
    }
    EXPECT_EQ(named.getSize(), c.found ? static_cast<int32>(expected.size()) : 0);
  }
}

// A look-up by number reads the application's resource file and leaves the current resource
// file as it was, whether it finds the resource or not.
TEST(ResourceTest, MacLookUpsByNumberLeaveTheCurrentResourceFile) {
  const ResFileRefNum before = CurResFile();
  UResource data(UResource::kData, 128, nullptr);
  void* handle = data.findResource();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(CurResFile(), before);
  data.releaseData(handle);
  UResource missing(UResource::kData, 129, nullptr);
  EXPECT_EQ(missing.findResource(), nullptr);
  EXPECT_EQ(CurResFile(), before);
}

// A stream over a numbered resource keeps its bytes while other references to the same
// resource ask its size and give back what they found (they find the stream's handle).
TEST(ResourceTest, MacAStreamKeepsItsBytesWhileOthersReleaseTheResource) {
  const std::vector<uint8> expected = fileBytes(std::string(QXM_BMP_FILES) + "/pil_24.bmp");
  UResource first(UResource::kData, 128, nullptr);
  FStream* stream = first.openStream();
  ASSERT_NE(stream, nullptr);
  UResource sized(UResource::kData, 128, nullptr);
  EXPECT_EQ(sized.getSize(), static_cast<int32>(expected.size()));
  UResource found(UResource::kData, 128, nullptr);
  found.releaseData(found.findResource());
  EXPECT_EQ(streamBytes(*stream), expected);
  stream->dropReference();
}
