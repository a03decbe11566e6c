// Feeds arbitrary bytes to the key store: as hexadecimal text (an odd count is refused,
// an even one gives half as many bytes and prints back to the same digits when the text
// was lower-case hexadecimal) and as a key file in a folder (taken whole when 1 to 4096
// bytes long, skipped otherwise).
#include "FEncryptionKey.h"
#include "FNPath.h"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
// One folder per run, removed when the run ends.
struct KeyFolder {
  KeyFolder()
      : path(std::filesystem::temp_directory_path() /
             ("qxm_key_fuzz_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(path);
  }
  ~KeyFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FEncryptionKey key;
  const bool ok = key.fromHex(text.c_str(), static_cast<int32>(size));
  if (!ok || key.getLength() != static_cast<int32>((size + 1) / 2)) std::abort();
  if (size % 2 == 0) {
    if (text.find_first_not_of("0123456789abcdef") == std::string::npos) {
      FString back;
      if (text != key.toHex(back).text()) std::abort();
    }
  }

  static KeyFolder keys;
  const std::filesystem::path& folder = keys.path;
  {
    std::ofstream out(folder / "fuzz.key", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(size));
  }
  FEncryptionKeyList list("Fuzz");
  FNPath path(folder.string().c_str(), FPath::kFolder);
  const int32 count = list.loadFolder(&path);
  const bool taken = size >= 1 && size <= 4096;
  if (count != (taken ? 1 : 0)) std::abort();
  if (taken) {
    FEncryptionKey expected(data, static_cast<int32>(size));
    if (!list.find("fuzz") || !list.find("fuzz")->isEqual(&expected)) std::abort();
  }
  return 0;
}
