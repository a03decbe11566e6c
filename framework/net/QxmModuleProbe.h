// The module probe program's exit codes and platform steps (QxmModuleProbe_win.cpp, QxmModuleProbe_mac.cpp).
#pragma once

namespace moduleprobe {
// The program's exit codes.
constexpr int kLoadable = 0;
constexpr int kUsage = 1;
constexpr int kNotLoadable = 2;
constexpr int kNoEntry = 3;
constexpr int kNoFactory = 4;
constexpr int kNoBundleEntry = 5;
constexpr int kCrashed = 6;

// Crashes end the program with the crash code instead of a report or a debugger.
void guardCrashes();
// Loads the module on the native path as the framework loads it; null when it cannot.
void* open(const char* nativePath);
// The Mac: finds and calls "bundleEntry" with the bundle; false when it is missing.
// Windows: true.
bool enter(void* library);
void* symbol(void* library, const char* name);
// Ends the program at once, without the module's unloading code.
[[noreturn]] void exitNow(int code);
} // namespace moduleprobe
