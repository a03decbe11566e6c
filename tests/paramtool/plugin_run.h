// Loads a plug-in library from a folder as a host does and runs one block through it.
#pragma once
#include "QxmTestHost.h"
#include <string>
#include <vector>

namespace qxmtest {
// folder ends in a separator; name has no extension.
inline bool RunsOneBlock(const std::string& folder, const std::string& name) {
  PluginLibrary library(folder, name);
  if (!library.isLoaded()) return false;
  TestHost host;
  AEffect* effect = host.instantiate(library);
  if (!effect || effect->magic != kQxmEffectMagic) return false;
  host.start(44100.0f, 64);
  std::vector<std::vector<float>> in(2, std::vector<float>(64, 0.25f)), out;
  host.process(in, out, 64);
  host.close();
  return out.size() == 2 && out[0].size() == 64;
}
} // namespace qxmtest
