// The XML object archive: writes an attribute set as an XML document and reads one back.
// Objects in the set are written once, with their class name, an id and the attributes
// they store into a set of their own; later occurrences become references to the id.
// Reading builds placeholders (FXmlInstance, FXmlReference) and makes the real objects on
// demand. Two forms: one set under a document element (writeAttributes, readAttributes),
// and named roots followed by the objects (writeDocument, readDocument). The archive is a
// plain record over a stream it does not own, made on the stack; one thread at a time.
#pragma once
#include "FAttributeList.h"
#include "FString.h"

class CmObject;
class FAttributes;
class FStream;

class FXmlArchive {
public:
  FXmlArchive(FStream* stream, bool writing);
  FXmlArchive(const FXmlArchive&) = delete;
  FXmlArchive& operator=(const FXmlArchive&) = delete;
  ~FXmlArchive() = default;

  bool writeAttributes(const char* name, const FAttributes& set);
  bool writeDocument(const char* name);
  bool readAttributes(const char* name, FAttributes& set);
  bool readDocument(const char* name);
  // Reads a whole file written by writeAttributes; false when the file cannot be read, is
  // empty or does not hold such a document.
  static bool readAttributesFile(const char* nativePath, const char* name, FAttributes& set);

  // Before writing: roots written as references (their objects follow the roots) or
  // inline. The objects are kept as plain pointers.
  void addRoot(const char* name, CmObject* object);
  void addInlineRoot(const char* name, CmObject* object);
  // After reading: the object of a reference root with a reference added, or null.
  CmObject* getRoot(const char* name, const char* className = nullptr);
  bool loadRoot(const char* name, CmObject& object);

  FAttributeList& getReferenceRoots() { return referenceRoots_; }
  FAttributeList& getInlineRoots() { return inlineRoots_; }
  FStream* getStream() const { return stream_; }
  int32 getMode() const { return mode_; }

  // Objects nested deeper than this are written after the body and referenced.
  static constexpr int32 kMaxInlineDepth = 8;

private:
  bool read(const char* name, FAttributes* set);

  FAttributeList referenceRoots_;
  FAttributeList inlineRoots_;
  FStream* stream_ = nullptr;
  int32 mode_ = 0;
};
