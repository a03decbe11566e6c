// The native registry store: a file in the user data folder, which a damaged store leaves as
// it was.
#include "RegistryTest.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using registrytest::kUser;
using registrytest::RegistryTest;

TEST_F(RegistryTest, NativeStoreIsAFileInTheUserDataFolder) {
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Stored"), "x"));
  struct stat info {};
  EXPECT_EQ(stat(storePath().c_str(), &info), 0);
}

// Fault pinned: a damaged store must fail every call, never be replaced by an empty one.
TEST_F(RegistryTest, DamagedNativeStoreFailsAndStaysAsItWas) {
  ASSERT_TRUE(gRegistry.writeString(kUser, value("Stored"), "x"));
  FILE* file = std::fopen(storePath().c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  ASSERT_GT(size, 12);
  struct Case {
    const char* name;
    long offset;
    unsigned char byte;
  };
  const Case cases[] = {
      {"bad magic", 0, 'Z'}, {"huge key count", 11, 0x7f}, {"huge name length", 19, 0x7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::fseek(file, c.offset, SEEK_SET);
    const int old = std::fgetc(file);
    std::fseek(file, c.offset, SEEK_SET);
    std::fputc(c.byte, file);
    std::fflush(file);
    EXPECT_FALSE(gRegistry.writeString(kUser, value("Other"), "y"));
    EXPECT_EQ(text(value("Stored")), "<none>");
    struct stat info {};
    ASSERT_EQ(stat(storePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_size, size);
    std::fseek(file, c.offset, SEEK_SET);
    std::fputc(old, file);
    std::fflush(file);
    EXPECT_EQ(text(value("Stored")), "x");
  }
  std::fclose(file);
  // A store cut short is damaged too.
  ASSERT_EQ(truncate(storePath().c_str(), size - 1), 0);
  EXPECT_EQ(text(value("Stored")), "<none>");
  std::remove(storePath().c_str());
}
} // namespace
