// What Plexcart's probe program and Plexcart agree on. The probe loads one plug-in library
// in a process of its own, drives it as a minimal host (the version request answered with
// 2400, every other request with 0), asks the name and the label of every parameter and
// writes them to a result file; Plexcart reads that file and builds the skeleton document.
// A plug-in that crashes, hangs or scribbles over memory takes only the probe down.
//
// The result file: the magic text, then per parameter the byte 'P', the name's length (two
// bytes, low byte first), its bytes, the label's length and its bytes; then the byte 'E'
// and the parameter count (four bytes, low byte first). Lengths are at most kTextLength.
// The probe's exit code tells what happened.
#pragma once
#include <cstdint>

namespace probeprotocol {

constexpr const char kMagic[] = "QXMPROBE1\n";
constexpr int kMagicLength = sizeof(kMagic) - 1;
constexpr uint8_t kParamTag = 'P';
constexpr uint8_t kEndTag = 'E';
// The text buffer of one request, in bytes; a text is read up to its first zero byte
// within these.
constexpr int kTextLength = 256;
// Parameters the probe asks at most (the count is read again before every pass).
constexpr int32_t kMaxParameters = 1 << 16;
// The largest result file the reader accepts.
constexpr int64_t kMaxResultBytes = 8 + int64_t(kMaxParameters) * (1 + 2 * (2 + kTextLength));

enum ExitCode : int {
  kComplete = 0,
  kUsage = 2,
  kNotLoaded = 10,
  kNoEntry = 11,
  kEntryOutside = 12,
  kNoEffect = 13,
  kNotWritten = 14,
  kTooMany = 15,
  kCrashed = 16
};

} // namespace probeprotocol
