// What the core tests expect differently on each platform (defined with the platform's own
// tests, platform_win_test.cpp and platform_mac_test.cpp).
#pragma once

namespace coretest {
// True when an id's bytes lie in the Windows order (the first word and the halves of the
// second little-endian); the Mac stores every word most significant byte first.
bool uidBytesInWindowsOrder();
} // namespace coretest
