// Reads the XML of a parameter-structure document into a node tree: the root element must
// be "QXMPluginProperties" or "QXMParametersStructure"; below it every element becomes a
// node of the class its name selects, which reads its own attributes. Character data and
// comments are ignored. The parser owns the tree until takeRoot hands it over.
#pragma once
#include "FXmlParser.h"
#include "QXMXmlNodes.h"

namespace QXMXmlNodes {

class Parser : public FXmlParser {
public:
  explicit Parser(FStream* stream) : FXmlParser(stream, true) {}
  ~Parser() override;

  bool startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty,
                    void* userData) override;
  bool endElement(const char* name, void* userData) override;

  // The root with its reference; the parser forgets it.
  Node* takeRoot();
  Node* getRoot() const { return root_; }

  // Elements nested deeper than this are refused (error 2), so that no later walk of the
  // tree recurses without bound.
  static constexpr int32 kMaxNestingDepth = 512;
  // Whether the parse ended on an element nested deeper than that.
  bool wasTooDeep() const { return tooDeep_; }

private:
  Node* root_ = nullptr;
  Node* current_ = nullptr;
  int32 depth_ = 0;
  bool tooDeep_ = false;
};

} // namespace QXMXmlNodes
