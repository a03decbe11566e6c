// The reader of the XML object archive: an XML parser whose handlers fill an attribute
// set (or the archive's root lists) from the document, keeping every instance read by id
// and resolving the references once the document has been read.
#pragma once
#include "FXmlParser.h"
#include <unordered_map>
#include <vector>

class FAttributeList;
class FAttributes;
class FXmlArchive;
class FXmlInstance;
class FXmlReference;

class FXmlArchiveParser : public FXmlParser {
public:
  // Context kinds of the element being read.
  enum Kind : int32 {
    kObject = 0,
    kMember = 1,
    kBinary = 2,
    kIntList = 3,
    kFloatList = 4,
    kStringList = 5,
    kObjectList = 6,
    kSubList = 7,
    kSubListItem = 8,
    kDocument = 9
  };
  struct Context {
    int32 kind = kDocument;
    void* object = nullptr;
  };

  // With a target set the attribute-set form, else the root-objects form into the lists.
  FXmlArchiveParser(FXmlArchive& archive, FAttributes* target, FAttributeList* referenceRoots,
                    FAttributeList* inlineRoots);
  ~FXmlArchiveParser() override;

  // Parses the document with the expected document element name and resolves references.
  bool readDocument(const char* name);

  bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                    void* userData) override;
  bool endElement(const char* name, void* userData) override;
  void characters(const char* text, int32 length, void* userData) override;

private:
  bool readAndResolve(const char* name);
  FAttributes* targetOf(const Context& context) const;
  bool readContent(bool isEmpty, int32 kind, void* object);
  bool readObject(FXmlAttributeList& attributes, bool isEmpty, Context& context);
  bool readItem(FXmlAttributeList& attributes, bool isEmpty, Context& context);
  bool readRoot(FXmlAttributeList& attributes, bool isEmpty);
  FXmlReference* newReference(int64 id);
  // Ends the parse as out of memory; false, for the handler to answer.
  bool outOfMemory() {
    setError(kOutOfMemory);
    return false;
  }
  // Whether the sets reached from one set (through nested objects and the references
  // resolved so far) include the other.
  bool reaches(FAttributes* from, FAttributes* to) const;

  FAttributes* target_ = nullptr;
  FAttributeList* referenceRoots_ = nullptr;
  FAttributeList* inlineRoots_ = nullptr;
  const char* documentName_ = nullptr;
  bool documentFound_ = false;
  std::unordered_map<int64, FXmlInstance*> instances_; // one reference each
  std::vector<FXmlReference*> pending_;                // one reference each
  // For each pending reference, the set of the innermost object it lies in (or null).
  std::vector<FAttributes*> pendingOwners_;
  // The sets of the objects whose elements are open, innermost last.
  std::vector<FAttributes*> openObjects_;
  // Set of an object -> the sets of the objects it holds (nested, or by reference).
  std::unordered_map<FAttributes*, std::vector<FAttributes*>> holds_;
  int pendingDigit_ = -1;
};
