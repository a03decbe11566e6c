// The in-memory model of one parameter-structure document: it owns the node tree read from
// the document, keeps the message of the last failed parse, answers lookups by name and
// kind, and walks the tree for a builder (groups instantiate their templates, parameter
// ids are evaluated against the variables of the enclosing groups). The variable stack and
// the builder exist only during a walk. One thread (the user-interface thread).
#pragma once
#include "CmArray.h"
#include "CmObject.h"
#include "FString.h"
#include "IQXMParamBuilder.h"
#include "QXMXmlNodes.h"
#include <map>
#include <string>
#include <vector>

class FFileType;
class FStream;

// The file type of parameter-structure documents ("QXM Parameter XML", extension "qxmxml").
const FFileType& GetParamXmlFileType();

class QXMParamStructure : public CmObject {
public:
  QXMParamStructure() = default;
  QXMParamStructure(const QXMParamStructure& other);
  QXMParamStructure& operator=(const QXMParamStructure&) = delete;
  ~QXMParamStructure() override;
  const char* getClassName() const override { return "QXMParamStructure"; }
  bool isA(const char* className) const override;
  bool isTypeOf(const char* className) const override;
  // A model that shares the tree (with a reference of its own).
  CmObject* clone() const override;

  // Opens the file at the native path for reading and parses it; false when it does not
  // open (the error text is left) or the parse fails.
  bool load(const char* path);
  // Replaces the tree with the document read from stream; true when there is a root.
  bool parse(FStream* stream);

  QXMXmlNodes::Node* getRoot() const { return root_; }
  const FString& getErrorText() const { return errorText_; }

  // Depth first from the root's children in document order; a null name matches any.
  QXMXmlNodes::Node* findNode(const char* name, int32 kind) const;
  QXMXmlNodes::Node* findTemplate(const char* name) const {
    return findNode(name, QXMXmlNodes::kTemplate);
  }
  QXMXmlNodes::Node* findValueType(const char* name) const {
    return findNode(name, QXMXmlNodes::kValueType);
  }
  // The first variable on the stack with the name (outer groups first).
  QXMXmlNodes::Variable* findVariable(const char* name) const;

  // Walks the whole tree for the builder; false without a root or when a limit stopped the
  // walk (the walk error then holds the message, which the builder also received).
  bool build(IQXMParamBuilder* builder, void* parentEntry);
  bool walkNode(QXMXmlNodes::Node* node, IQXMParamBuilder* builder, void* parentEntry);
  int32 evaluateId(QXMXmlNodes::Param* param);
  void pushVariables(QXMXmlNodes::Group* group);
  void popVariables(QXMXmlNodes::Group* group);

  IQXMParamBuilder* getBuilder() const { return builder_; }
  void setBuilder(IQXMParamBuilder* builder) { builder_ = builder; }
  bool wasFound() const { return found_; }
  const FString& getWalkError() const { return walkError_; }

  // Evaluation support for the expression nodes: a depth count with a limit, the stamp
  // under which variable values may be reused, and warnings to the builder.
  bool enterEvaluation();
  void leaveEvaluation() { --evaluationDepth_; }
  uint32 getEvaluationStamp() const { return evaluationStamp_; }
  void newEvaluation() { ++evaluationStamp_; }
  void warn(const char* text);

  static constexpr int32 kMaxEvaluationDepth = 1500;
  static constexpr int32 kMaxGroupDepth = 64;
  static constexpr int64 kMaxInstances = 1000000;

private:
  void walkChildren(QXMXmlNodes::Node* node, void* parentEntry, int32 groupDepth);
  void stopWalk(const char* text);
  // findNode with the answers of this walk remembered: every parameter and group asks
  // again for its type or template, and a search of the whole tree each time made large
  // documents quadratic.
  QXMXmlNodes::Node* findDuringWalk(const FString& name, int32 kind);

  QXMXmlNodes::Node* root_ = nullptr;
  // The variables of the enclosing groups, outer first; not owned (the groups own them).
  CmArray variables_{0, 10};
  FString errorText_;
  IQXMParamBuilder* builder_ = nullptr;
  bool found_ = false;

  FString walkError_;
  bool walkStopped_ = false;
  int64 instances_ = 0;
  int32 evaluationDepth_ = 0;
  bool depthWarned_ = false;
  uint32 evaluationStamp_ = 1;
  std::map<std::pair<int32, std::string>, QXMXmlNodes::Node*> walkLookups_;
};
