// The normal form of key codes and their 32-bit codes.
#include "UKeyCode.h"
#include <gtest/gtest.h>

namespace {
struct NormalCase {
  const char* name;
  UKeyCode key;
  UKeyCode normal;
  uint32 code;
};

TEST(KeyCodeNormalForm, LettersAndDigitsBecomeKeyCodesShiftOnCaselessCharactersGoes) {
  const NormalCase cases[] = {
      {"Shift with ? loses Shift", UKeyCode('?', 0, 1), UKeyCode('?', 0, 0), 0x0000003F},
      {"Shift with a keeps Shift", UKeyCode('a', 0, 1), UKeyCode(0, 0x91, 1), 0x01910000},
      {"Ctrl with 5", UKeyCode('5', 0, 4), UKeyCode(0, 0x85, 4), 0x04850000},
      {"Ctrl with S", UKeyCode('S', 0, 4), UKeyCode(0, 0xA3, 4), 0x04A30000},
      {"Ctrl with s", UKeyCode('s', 0, 4), UKeyCode(0, 0xA3, 4), 0x04A30000},
      {"Shift with key 11", UKeyCode(0, 11, 1), UKeyCode(0, 11, 1), 0x010B0000},
      {"a named key drops its character", UKeyCode('\r', 4, 0), UKeyCode(0, 4, 0), 0x00040000},
      {"? alone", UKeyCode('?', 0, 0), UKeyCode('?', 0, 0), 0x0000003F},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.name);
    UKeyCode k = c.key;
    k.normalize();
    EXPECT_EQ(k.character, c.normal.character);
    EXPECT_EQ(k.virtualKey, c.normal.virtualKey);
    EXPECT_EQ(k.modifiers, c.normal.modifiers);
    EXPECT_EQ(k.getCode(), c.code);
  }
}

TEST(KeyCodeNormalForm, SetCodeIsTheInverseOfGetCode) {
  UKeyCode k;
  k.setCode(0x04A30053);
  EXPECT_EQ(k.modifiers, 4);
  EXPECT_EQ(k.virtualKey, 0xA3);
  EXPECT_EQ(k.character, 'S');
  EXPECT_EQ(k.getCode(), 0x04A30053u);
}
} // namespace
