// Writes XML to an FStream one line at a time: start tags with their attributes, end tags,
// character data and comments, indented by one tab per open element, each line ended by
// CR LF. End tags must close the innermost open element. Attribute values are escaped with
// the shared entity table when kEscapeAttributes is set; character data is written as it
// is. The writer holds one reference to its output; one writer per document and thread.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "FXmlAttribute.h"
#include "IXmlWriter.h"
#include <vector>

class FStream;

class FXmlWriter : public CmObject, public IXmlWriter {
public:
  enum Flags : int32 { kSkipEmptyAttributes = 0x01, kEscapeAttributes = 0x02 };

  FXmlWriter(FStream* output, int32 flags);
  FXmlWriter(const FXmlWriter& other);
  FXmlWriter& operator=(const FXmlWriter&) = delete;
  ~FXmlWriter() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "FXmlWriter"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override;

  // Nothing for an empty text; else depth tabs, the text, CR and LF. False when a write
  // failed (the text only when none of its bytes was written).
  virtual bool writeLine(const char* text, int32 depth);

  bool writeStartElement(const char* name, const FXmlAttributeList& attributes, bool isEmpty);
  // The component forms: 0 on success, 1 on failure.
  tresult startElement(const char* name, int32 count, const char* const* names,
                       const char* const* values, bool isEmpty) override;
  tresult endElement(const char* name) override;
  tresult characters(const char* text, bool enable) override;
  bool writeComment(const char* text);
  // The object becomes the output when it is an FStream; otherwise the output is null.
  tresult setStream(FUnknown* object) override;
  tresult setStream(CmObject* object) { return setStream(static_cast<FUnknown*>(object)); }

  // The component factory's writer: escaping attribute values.
  static FUnknown* create();
  // Registers the factory under the writer interface id (host classes).
  static void registerHostClass();

  FStream* getStream() const { return output_; }
  int32 getFlags() const { return flags_; }
  int32 countOpenElements() const { return static_cast<int32>(openElements_.size()); }

private:
  FStream* output_ = nullptr;
  std::vector<FString> openElements_;
  int32 flags_ = 0;
};

// Appends text to buffer with every byte of a flagged entity row written as its named
// reference and the other bytes from 128 up as hexadecimal references.
void EscapeXmlText(FString& buffer, const char* text);
