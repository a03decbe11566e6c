// Files the skin tests write into their skin folders: 24-bit BMP pictures of one colour and
// preset files.
#pragma once
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FNPath.h"
#include "FPreset.h"
#include "FResourceArchive.h"
#include "FXmlArchive.h"
#include "TempFolder.h"
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace skintest {
// A 24-bit BMP of w by h pixels, all of one colour (0xRRGGBB).
inline std::string bmp(int w, int h, uint32_t rgb) {
  const int row = (w * 3 + 3) & ~3;
  const int size = 54 + row * h;
  std::string b(static_cast<size_t>(size), '\0');
  auto put = [&](int at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      b[static_cast<size_t>(at + i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, static_cast<uint32_t>(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(w), 4);
  put(22, static_cast<uint32_t>(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(54 + y * row + x * 3, rgb, 3);
  return b;
}

// A preset file: an object archive whose set, named after the list and "Preset", holds an
// attribute set with the value under "Preset". Empty when it could not be written.
inline std::string presetFile(const char* list, int32 value) {
  FAttributes set;
  auto* object = new FAttributes;
  object->setInt("Value", value);
  set.setObject("Preset", object, true);
  FMemoryStream out;
  FXmlArchive archive(&out, true);
  if (!archive.writeAttributes((std::string(list) + "Preset").c_str(), set)) return "";
  return std::string(out.getData(), static_cast<size_t>(out.getSize()));
}

// A temporary folder with a skin folder "in", and the resource files made of it.
class PackFolder {
public:
  explicit PackFolder(const char* name) : tmp_(name) {
    std::filesystem::create_directories(tmp_.at("in"));
    (void)FResourceArchive::registerHandler();
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream out(tmp_.at(name), std::ios::binary);
    out << bytes;
  }
  // The resource file of the name holding the folder "in"; false when it could not be made.
  bool pack(const char* name, FNPath& out) {
    out = FNPath(tmp_.text(name).c_str(), FPath::kFile);
    FNPath source(tmp_.text("in").c_str(), FPath::kFolder);
    FResourceArchive archive(&out);
    return archive.createFromFolder(&source, 0, nullptr);
  }
  std::string text(const std::string& relative) const { return tmp_.text(relative); }

private:
  testsupport::TempFolder tmp_;
};

// Empties a preset list, its fixed presets included.
inline void clearPresets(FPresetList* list) {
  (void)list->removeFixedPresets();
  while (list->countPresets() > 0 && list->removePreset(0)) {}
}
} // namespace skintest
