// The XML reader offered to components through IXmlParser2: a buffered FXmlParser whose
// handlers forward to the component's IXmlParserHandler (at most 50 attributes per start
// tag; comments are not forwarded). It has its own reference count starting at 1; the last
// release deletes it. One thread.
#pragma once
#include "FXmlParser.h"
#include "IXmlParser.h"
#include <atomic>

class FPlugXmlParser : public FXmlParser, public IXmlParser2 {
public:
  FPlugXmlParser();
  ~FPlugXmlParser() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override;
  int32 release() override;

  tresult setInput(FUnknown* stream, IXmlParserHandler* handler) override;
  tresult parse(void* userData) override;
  tresult stop(int32 reason) override;
  tresult getCurrentElement(char* buffer, int32 size) override;
  tresult setKeepBlanks(bool keep) override;
  tresult setStopAfterRoot() override;
  tresult syncInput() override;

  bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                    void* userData) override;
  bool endElement(const char* name, void* userData) override;
  void characters(const char* text, int32 length, void* userData) override;

  static constexpr int32 kMaxForwardedAttributes = 50;
  static FUnknown* create();
  // Registers the factory under both parser interface ids (host classes).
  static void registerHostClasses();

private:
  std::atomic<int32> refCount_{1};
  IXmlParserHandler* handler_ = nullptr;
};
