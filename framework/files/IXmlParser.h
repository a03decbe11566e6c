// The XML reader as loadable components see it: a reference-counted parser object that
// calls a handler of the component's own. Results: 0 success, 1 false, 0x80004002 no such
// interface, 0x80070057 invalid argument, 0x8000FFFF unexpected call.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IXmlParser;

// Supplied by the component; not reference counted. Attribute names and values arrive as
// two arrays of NUL-terminated texts.
class IXmlParserHandler {
public:
  virtual bool startElement(IXmlParser* parser, const char* name, int32 count,
                            const char* const* names, const char* const* values, bool isEmpty,
                            void* userData) = 0;
  virtual bool endElement(IXmlParser* parser, const char* name, void* userData) = 0;
  virtual void characters(IXmlParser* parser, const char* text, int32 length, void* userData) = 0;

protected:
  ~IXmlParserHandler() = default;
};

class IXmlParser : public FUnknown {
public:
  // The stream object must be a framework stream; a handler can be set once.
  virtual tresult setInput(FUnknown* stream, IXmlParserHandler* handler) = 0;
  virtual tresult parse(void* userData) = 0;
  // Ends the running parse: reason 1 as a refused tag (error 2), else as malformed data.
  virtual tresult stop(int32 reason) = 0;
  // The innermost open element's name (empty when none), cut to size - 1 bytes.
  virtual tresult getCurrentElement(char* buffer, int32 size) = 0;

protected:
  ~IXmlParser() = default;
};

class IXmlParser2 : public IXmlParser {
public:
  virtual tresult setKeepBlanks(bool keep) = 0;
  virtual tresult setStopAfterRoot() = 0;
  // Moves the stream back to the byte after the last one the parser consumed.
  virtual tresult syncInput() = 0;

protected:
  ~IXmlParser2() = default;
};

extern const FUID IID_IXmlParser;
extern const FUID IID_IXmlParser2;
