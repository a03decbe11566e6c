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

// A look-up by number reads the application's resource file and leaves the current resource
// file as it was; the handle it gives goes back with releaseData. A reference by name never
// loads a classic resource, and releasing its data does nothing.
TEST(ResourceTest, MacLookUpsByNumberLeaveTheCurrentResourceFile) {
  const ResFileRefNum before = CurResFile();
  UResource data(UResource::kData, 128, nullptr);
  const int loaded = QxmShimLoadedResourceCount();
  void* handle = data.findResource();
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(CurResFile(), before);
  EXPECT_EQ(QxmShimLoadedResourceCount(), loaded + 1);
  data.releaseData(handle);
  EXPECT_EQ(QxmShimLoadedResourceCount(), loaded);
  UResource missing(UResource::kData, 129, nullptr);
  EXPECT_EQ(missing.findResource(), nullptr);
  EXPECT_EQ(CurResFile(), before);
  UResource named(UResource::kData, "bmp00007.bmp", nullptr);
  named.releaseData(named.findResource());
  EXPECT_EQ(QxmShimLoadedResourceCount(), loaded);
}
