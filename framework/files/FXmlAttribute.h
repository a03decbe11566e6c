// One name and value pair of an XML start tag, as the XML reader delivers it and the XML
// writer writes it. Both texts are plain bytes (references already decoded on reading).
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <vector>

class FXmlAttribute : public CmObject {
public:
  FXmlAttribute() = default;
  FXmlAttribute(const char* attributeName, const char* attributeValue)
      : name(attributeName), value(attributeValue) {}
  FXmlAttribute(const FXmlAttribute& other)
      : CmObject(other), name(other.name), value(other.value) {}
  ~FXmlAttribute() override = default;

  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FXmlAttribute"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  FString name;
  FString value;
};

// The attributes of one start tag in document order; the reader's list is valid only
// during its startElement call.
using FXmlAttributeList = std::vector<FXmlAttribute*>;
