// The Mac alert icons: the caution or stop icon in the icon square and the application's
// icon over the square's lower-right quarter, which is left out when the bundle is unknown.
#include "Carbon/Icons.h"
#include "TempFolder.h"
#include "UAlertIcon.h"
#include "UIconBitmap.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {
OSType iconType(UBitmap* bitmap) {
  return bitmap
             ? QxmShimIconType(static_cast<IconRef>(static_cast<UIconBitmap*>(bitmap)->getIcon()))
             : 0;
}

CFBundleRef bundleOn(const std::string& folder) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(folder.c_str()), static_cast<CFIndex>(folder.size()),
      true);
  CFBundleRef bundle = CFBundleCreate(nullptr, url);
  CFRelease(url);
  return bundle;
}

void release(UAlertIcons& icons) {
  if (icons.icon) icons.icon->dropReference();
  if (icons.badge) icons.badge->dropReference();
}
} // namespace

TEST(AlertIconMac, TheKindPicksTheSystemIcon) {
  struct Case {
    const char* name;
    bool caution;
    OSType type;
  };
  const Case cases[] = {{"caution", true, 0x63617574}, {"stop", false, 0x73746F70}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UAlertIcons icons;
    const URect square(10, 20, 74, 84);
    ASSERT_TRUE(MakeAlertIcons(c.caution, square, nullptr, icons));
    EXPECT_EQ(iconType(icons.icon), c.type);
    EXPECT_TRUE(icons.iconRect == square);
    // Without the application's bundle there is no badge, and nothing fails.
    EXPECT_EQ(icons.badge, nullptr);
    release(icons);
  }
}

TEST(AlertIconMac, TheApplicationIconSitsOnTheLowerRightQuarter) {
  testsupport::TempFolder folder("alert");
  CFBundleRef bundle = bundleOn(folder.text());
  ASSERT_NE(bundle, nullptr);
  UAlertIcons icons;
  ASSERT_TRUE(MakeAlertIcons(true, URect(10, 20, 74, 84), bundle, icons));
  ASSERT_NE(icons.badge, nullptr);
  EXPECT_TRUE(icons.badgeRect == URect(42, 52, 74, 84));
  // The bundle folder's Finder icon.
  EXPECT_EQ(iconType(icons.badge), 0x666C6472u); // 'fldr'
  release(icons);

  // The bundle's folder is gone: its reference cannot be made, so only the alert icon shows.
  std::filesystem::remove_all(folder.path());
  ASSERT_TRUE(MakeAlertIcons(false, URect(0, 0, 64, 64), bundle, icons));
  EXPECT_NE(icons.icon, nullptr);
  EXPECT_EQ(icons.badge, nullptr);
  release(icons);
  CFRelease(bundle);
}

TEST(AlertIconMac, TheMainBundleGivesABadge) {
  UAlertIcons icons;
  ASSERT_TRUE(MakeAlertIcons(false, URect(0, 0, 64, 64), CFBundleGetMainBundle(), icons));
  EXPECT_NE(icons.badge, nullptr);
  EXPECT_TRUE(icons.badgeRect == URect(32, 32, 64, 64));
  release(icons);
}
