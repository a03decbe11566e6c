// Whole-file writes that never leave a half-written file under the file's own name: the bytes
// go to a temporary file beside it, which replaces the file only once it is complete. A write
// that fails leaves the old file whole and the temporary one removed.
#pragma once
#include <cstddef>

class FSafeFile {
public:
  // The name of the temporary file beside a file: its name with this text appended.
  static constexpr const char* kTemporarySuffix = "_new";

  // Writes the bytes as the whole file (made or truncated), flushed and closed; on failure the
  // partial file is removed.
  [[nodiscard]] static bool writeWhole(const char* path, const void* data, size_t size);
  // Moves a file over another one, which may exist; the other one is replaced in one step.
  [[nodiscard]] static bool replace(const char* from, const char* to);
  // Writes the bytes to the temporary file beside the path and moves it over the path.
  [[nodiscard]] static bool write(const char* path, const void* data, size_t size);
};
