// What the embedded document tests share: a temporary folder of their own, file and buffer
// texts, and two documents.
#pragma once
#include "CmBuffer.h"
#include "TempFolder.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace embedtest {
namespace fs = std::filesystem;

struct TempFolder : testsupport::TempFolder {
  TempFolder() : testsupport::TempFolder("embed") {}
};

// Binary mode keeps the bytes as they lie on disk, "\r\n" included. A file that cannot be opened
// reads as an empty string.
inline std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& p, const std::string& content) {
  std::ofstream out(p, std::ios::binary);
  out << content;
}

inline std::string text(const CmBuffer& buffer) {
  // The explicit length keeps zero bytes inside the text; a null data pointer is replaced because
  // std::string must not be built from null.
  return std::string(buffer.data() ? buffer.data() : "", buffer.getFillSize());
}

inline CmBuffer bufferOf(const std::string& s) {
  CmBuffer buffer;
  // The failure is recorded but does not end the test: the caller still gets the buffer.
  if (!buffer.append(s.data(), static_cast<uint32>(s.size()))) ADD_FAILURE() << "no memory";
  return buffer;
}

inline const std::string kDocumentA =
    "<?xml version=\"1.0\"?>\n<QXMParameterStructure><Param id=\"0\"/></QXMParameterStructure>\n";
inline const std::string kDocumentB =
    "<QXMParameterStructure>\r\n  <Group name=\"second\"/>\r\n</QXMParameterStructure>";
} // namespace embedtest
