// Drives the embedding functions on one library for the round-trip check script:
//   qxm_embed_tool embed <library> <document>   writes the document into the library
//   qxm_embed_tool remove <library>             removes it
//   qxm_embed_tool read <library> <output>      writes the embedded document to output
//   qxm_embed_tool run <library>                loads it as a host does and runs one block
// Exit code 0 on success, 1 on failure, 2 for a wrong command line.
#include "CmBuffer.h"
#include "FNPath.h"
#include "QXMEmbeddedStructure.h"
#include "plugin_run.h"
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {
bool runPlugIn(const std::string& library) {
  const size_t slash = library.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? "" : library.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? library : library.substr(slash + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
    name.resize(name.size() - 4);
  return qxmtest::RunsOneBlock(folder, name);
}
} // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string command = argv[1];
  FNPath library(argv[2], FPath::kFile);
  if (command == "embed" && argc == 4) {
    CmBuffer document;
    FNPath source(argv[3], FPath::kFile);
    return ReadFileToBuffer(document, &source) && EmbedParamStructure(&library, document) ? 0 : 1;
  }
  if (command == "remove" && argc == 3) return RemoveParamStructure(&library) ? 0 : 1;
  if (command == "read" && argc == 4) {
    CmBuffer document;
    if (!LoadEmbeddedStructure(document, &library)) return 1;
    std::ofstream out(argv[3], std::ios::binary);
    out.write(document.data(), static_cast<std::streamsize>(document.getFillSize()));
    return out ? 0 : 1;
  }
  if (command == "run" && argc == 3) return runPlugIn(argv[2]) ? 0 : 1;
  return 2;
}
