// Outside texts fed to the pattern matcher, the date and time parsers and the stream forms
// of patterns, dates and times: none may crash, hang or leak.
#include "CmRegularExpression.h"
#include "CmTime.h"
#include "FArchive.h"
#include "FMemoryStream.h"
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\n');
  const std::string pattern = input.substr(0, split);
  const std::string text = split == std::string::npos ? std::string() : input.substr(split + 1);
  CmRegularExpression exact(pattern.c_str(), 1), anyCase(pattern.c_str(), 0);
  exact.matches(text.c_str());
  anyCase.matches(text.c_str());

  CmDate date;
  date.fromString(input.c_str());
  CmTime time;
  time.fromString(input.c_str());

  FMemoryStream stream(const_cast<uint8_t*>(data), static_cast<int64>(size));
  FArchive archive(&stream);
  CmRegularExpression read;
  read.readFrom(archive);
  stream.rewind();
  date.readFrom(archive);
  time.readFrom(archive);
  return 0;
}
