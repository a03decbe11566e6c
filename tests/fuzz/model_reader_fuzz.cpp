// Feeds arbitrary bytes to the parameter-structure reader and walks whatever it reads.
#include "FMemoryStream.h"
#include "IQXMParamBuilder.h"
#include "QXMParamStructure.h"
#include <cstdint>

namespace {
class CountingBuilder : public IQXMParamBuilder {
public:
  void* addParam(QXMXmlNodes::Param* param, int32 id, QXMXmlNodes::Node* valueType,
                 void*) override {
    // Summed as unsigned because the id comes from the input: an id of -1 becomes 0xFFFFFFFF and
    // the sum wraps, where signed overflow would be undefined.
    count += static_cast<uint32>(id) + static_cast<uint32>(param->countShortNames());
    if (valueType) {
      QXMValueType* type = static_cast<QXMXmlNodes::ValueType*>(valueType)->getValueType();
      if (type) count += static_cast<uint32>(type->countRanges());
    }
    return nullptr;
  }
  void* addGroup(QXMXmlNodes::Group*, QXMXmlNodes::Node*, void* parent) override {
    ++count;
    // Hands back the parent it was given, so no object is made here that would need freeing.
    return parent;
  }
  void warning(const char*) override { ++count; }
  uint32 count = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FMemoryStream stream;
  stream.write(data, static_cast<int64>(size));
  // Writing leaves the position at the end; without this the parser would start there and miss the
  // input.
  stream.rewind();
  QXMParamStructure model;
  if (model.parse(&stream)) {
    CountingBuilder builder;
    model.build(&builder, nullptr);
  }
  return 0;
}
