#include "PictureFiles.h"
#include "QuickTime/QuickTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The graphics import of bytes in memory, as the framework's picture loading calls it.
struct Imported {
  explicit Imported(const std::vector<uint8_t>& bytes) {
    data = NewHandle(static_cast<Size>(bytes.size()));
    reference = NewHandle(sizeof(Handle));
    std::memcpy(*data, bytes.data(), bytes.size());
    std::memcpy(*reference, &data, sizeof data);
    result = GetGraphicsImporterForDataRef(reference, HandleDataHandlerSubType, &importer);
  }
  ~Imported() {
    if (importer) CloseComponent(importer);
    DisposeHandle(reference);
    DisposeHandle(data);
  }
  Handle data = nullptr;
  Handle reference = nullptr;
  GraphicsImportComponent importer = nullptr;
  OSErr result = noErr;
};

// A header may claim only what the file's bytes could hold and what the pixel limit
// allows: a 66-byte file claiming 32767 x 32767 (4 GB to decode) has no importer.
TEST(QuickTimeImport, RefusesSizesTheFileCannotHold) {
  struct Case {
    const char* name;
    uint32_t width, height;
  };
  const Case cases[] = {
      {"32767 x 32767", 32767, 32767}, {"32767 x 1000", 32767, 1000}, {"8192 x 8192", 8192, 8192},
      {"1000 x 1000", 1000, 1000},     {"40000 x 1", 40000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = picturefiles::claimingPng(c.width, c.height);
    Imported imported(bytes);
    EXPECT_EQ(imported.result, noImporterErr);
    EXPECT_EQ(imported.importer, nullptr);
  }
}

// Real pictures, also large ones that compress well, still import and draw.
TEST(QuickTimeImport, ImportsAndDrawsRealPictures) {
  const uint8_t red[4] = {255, 0, 0, 255};
  for (uint32_t side : {1u, 64u, 3000u}) {
    SCOPED_TRACE(side);
    const std::vector<uint8_t> bytes = picturefiles::solidPng(side, side, red);
    ASSERT_FALSE(bytes.empty());
    Imported imported(bytes);
    ASSERT_EQ(imported.result, noErr);
    Rect bounds;
    ASSERT_EQ(GraphicsImportGetSourceRect(imported.importer, &bounds), noErr);
    EXPECT_EQ(bounds.right, static_cast<int16_t>(side));
    EXPECT_EQ(bounds.bottom, static_cast<int16_t>(side));
    const Rect target = {0, 0, 8, 8}; // top, left, bottom, right
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &target, nullptr, nullptr, 0), noErr);
    ASSERT_EQ(GraphicsImportSetGWorld(imported.importer, world, nullptr), noErr);
    EXPECT_EQ(GraphicsImportDraw(imported.importer), noErr);
    // Blue, green, red, alpha in memory.
    EXPECT_EQ(world->baseAddr[2], 255);
    EXPECT_EQ(world->baseAddr[1], 0);
    EXPECT_EQ(world->baseAddr[3], 255);
    DisposeGWorld(world);
  }
}

} // namespace
