// What the model's walk of the document reports to when Plexcart shows it: every group
// becomes a named entry of the tree, every parameter instance a ParamInstance item under
// its group, and each warning goes to the console once in a row. Lives on the stack of the
// tree's building.
#pragma once
#include "FString.h"
#include "IQXMParamBuilder.h"

class FConsole;

class PParamBuilder : public IQXMParamBuilder {
public:
  // The console may be null (warnings are then dropped).
  explicit PParamBuilder(FConsole* console) : console_(console) {}

  // Parents are the tree's entries (GTreeEntry); without a parent the item is skipped.
  void* addParam(QXMXmlNodes::Param* param, int32 id, QXMXmlNodes::Node* valueType,
                 void* parentEntry) override;
  void* addGroup(QXMXmlNodes::Group* group, QXMXmlNodes::Node* templateNode,
                 void* parentEntry) override;
  void warning(const char* text) override;

private:
  FString lastWarning_;
  FConsole* console_;
};
