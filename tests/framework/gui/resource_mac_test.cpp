// Mac program resources by name: files of the bundle's resources.
#include "FStream.h"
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
