// The XML writer as loadable components see it. Results: 0 success, 1 failure.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IXmlWriter : public FUnknown {
public:
  virtual tresult setStream(FUnknown* object) = 0;
  virtual tresult startElement(const char* name, int32 count, const char* const* names,
                               const char* const* values, bool isEmpty) = 0;
  virtual tresult endElement(const char* name) = 0;
  virtual tresult characters(const char* text, bool enable) = 0;

protected:
  ~IXmlWriter() = default;
};

extern const FUID IID_IXmlWriter;
