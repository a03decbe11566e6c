// Reads a UI description text element by element into the node tree of a UIDescription:
// each element's tag picks its node class, the node reads its attributes, and the section
// the parser is in decides where it goes (a misplaced element ends the parse with
// "Unexpected Tag!"; unknown tags and invalid nodes are dropped with their content).
// Variants outside templates are decided while parsing by the given template logic. One
// parser per text and thread; it owns the description until it is taken.
#pragma once
#include "FXmlParser.h"

class FFileSystem;
class FStream;
class FTagNode;
class FCommentNode;
class UIDescription;
class UITemplateLogic;

class UIParser : public FXmlParser {
public:
  enum Section : int32 {
    kTopLevel = 0,
    kHeader = 0x01,
    kResources = 0x02,
    kScheme = 0x04,
    kTemplates = 0x08,
    kScripts = 0x10,
    kDefinitions = 0x20
  };

  // Over a stream (the parser holds a reference), the description given the file system.
  UIParser(FStream* stream, FFileSystem* fileSystem);
  // Over a copy of a text.
  UIParser(const char* text, int32 length);
  ~UIParser() override;

  // True when the whole text was read without error; logic decides variants (null: the
  // content of every variant is read).
  bool parse(UITemplateLogic* logic);
  // The description (the caller's reference), resolved first when asked; null the second
  // time or without memory.
  UIDescription* takeDescription(bool resolve);
  void setSectionMask(int32 mask) { sectionMask_ = mask; }
  int32 getSectionMask() const { return sectionMask_; }

  bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                    void* userData) override;
  bool endElement(const char* name, void* userData) override;
  void characters(const char* text, int32 length, void* userData) override;
  void comment(const char* text, void* userData, bool isLast) override;

private:
  // Places the node by section; false when it is misplaced (error 5) or memory ran out.
  // consumed is set when the node only switched the section.
  bool place(FTagNode* node, int32& section, bool& consumed);
  // The nested parse of an element's content, skipping it when skip is set.
  bool parseContent(bool skip);
  void fail(int32 error);

  UIDescription* description_ = nullptr;
  int32 sectionMask_ = 0xFF;
  int32 section_ = kTopLevel;
  FTagNode* currentNode_ = nullptr;
  bool skipping_ = false;
  FCommentNode* pendingComment_ = nullptr;
  UITemplateLogic* logic_ = nullptr;
  FStream* ownStream_ = nullptr;
};
