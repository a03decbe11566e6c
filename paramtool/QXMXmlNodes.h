// The node tree of a parameter-structure document. Every node owns its children (released
// with it) and knows its parent (not owned); nodes are named by their "name" attribute,
// only the root by its element name. The kinds below are the typed elements of the schema;
// everything else is a plain node (kind 0). Nodes belong to the model's thread.
#pragma once
#include "CmArray.h"
#include "CmObject.h"
#include "CmString.h"
#include "CmVariant.h"
#include "FString.h"
#include "FXmlAttribute.h"
#include "QXMValueType.h"

namespace QXMXmlNodes {

enum Kind : int32 {
  kNode = 0,
  kParametersStructure = 1,
  kParam = 2,
  kGroup = 3,
  kTemplate = 4,
  kValueType = 5,
  kValueEntry = 6,
  kCategory = 7
};

// The value of the first attribute named name; null when there is none.
const char* getAttribute(const FXmlAttributeList& attributes, const char* name);

class Node : public CmObject {
public:
  explicit Node(const char* nodeName = nullptr) : name(nodeName) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() override;
  const char* getClassName() const override { return "QXMXmlNodes::Node"; }
  CmObject* clone() const override { return nullptr; }

  virtual bool isKind(int32 kind) const { return kind == getKind(); }
  virtual bool isKindOrBase(int32 kind) const { return kind == getKind() || kind == kNode; }
  virtual int32 getKind() const { return kNode; }
  virtual bool readAttributes(const FXmlAttributeList& attributes);

  // The node takes the child's reference and becomes its parent.
  void addChild(Node* child);
  int32 countChildren() const { return children_ ? children_->count() : 0; }
  Node* childAt(int32 index) const;
  Node* getParent() const { return parent_; }

  FString name;

private:
  Node* parent_ = nullptr;
  // Made when the first child is added; owns the children.
  CmArray* children_ = nullptr;
};

// A short name: ordered by text length only (shorter first, equal lengths compare equal).
// It passes for a plain string: its class name is "CmString" and its clone a CmString.
class SortedString : public CmString {
public:
  explicit SortedString(const char* text) : CmString(text) {}
  const char* getClassName() const override { return "CmString"; }
  CmObject* clone() const override;
  int32 compare(const CmObject* other) const override;
};

class ParametersStructure : public Node {
public:
  int32 getKind() const override { return kParametersStructure; }
};

class Template : public Node {
public:
  int32 getKind() const override { return kTemplate; }
};

class Param : public Node {
public:
  enum TypeKind : int32 { kNoType = -1, kSwitch = 0, kNamedType = 1 };
  Param() { shortNames.setOwnership(CmContainer::kOwning); }
  int32 getKind() const override { return kParam; }
  bool readAttributes(const FXmlAttributeList& attributes) override;

  // The index-th short name in length order, or the parameter's name past the last.
  const FString& getShortName(int32 index) const;
  int32 countShortNames() const { return shortNames.count(); }
  // Inserts by length: after every shorter and every equally long name.
  void addShortName(const FString& shortName);

  FString id;
  FString label;
  // Owning, of SortedString.
  CmArray shortNames{0, 10};
  FString type;
  int32 typeKind = kNoType;
  int32 numberOfStates = 0;
  float defaultValue = -1.0f;
};

// A group variable: its name and its definition text, evaluated at every use (cached per
// evaluation, see QXMParamStructure).
class Variable : public CmObject {
public:
  Variable(const char* variableName, const char* definition) : name(variableName) {
    value.setString(definition ? definition : "", true);
  }
  const char* getClassName() const override { return "QXMXmlNodes::Variable"; }
  CmObject* clone() const override;

  FString name;
  // The definition text.
  CmVariant value;
  bool evaluating = false;
  // The value of the evaluation with this stamp, so that repeated references cost once.
  uint32 cacheStamp = 0;
  CmVariant cachedValue;
};

class Group : public Node {
public:
  Group() { variables.setOwnership(CmContainer::kOwning); }
  int32 getKind() const override { return kGroup; }
  bool readAttributes(const FXmlAttributeList& attributes) override;
  // Parses a "values" text: "a=1, b = 2;z=i+1".
  void readVariables(const char* text);

  FString templateName;
  // Owning, of Variable, in document order.
  CmArray variables{0, 10};
  Variable* variableAt(int32 index) const { return static_cast<Variable*>(variables.at(index)); }
};

class ValueType : public Node {
public:
  ~ValueType() override;
  int32 getKind() const override { return kValueType; }
  bool readAttributes(const FXmlAttributeList& attributes) override;
  // Built on first request from the Entry children; owned by the node.
  QXMValueType* getValueType();

  FString label;

private:
  QXMValueType* valueType_ = nullptr;
};

class ValueEntry : public Node {
public:
  int32 getKind() const override { return kValueEntry; }
  bool readAttributes(const FXmlAttributeList& attributes) override;
  // Reads a "value" text: "0.7", "[0.25,0.5[", "0.25,0.5]".
  void readValue(const char* text);

  QXMValueRange range;
};

class Category : public Node {
public:
  int32 getKind() const override { return kCategory; }
  bool readAttributes(const FXmlAttributeList& attributes) override;
  // The OR of the masks of the category names in text.
  static uint64 maskForNames(const char* text);

  uint64 categories = 0;
};

struct CategoryRow {
  const char* name;
  uint64 mask;
};
constexpr int32 kCategoryCount = 20;
const CategoryRow* categoryTable();

// A new node of the class the element name selects.
Node* CreateXmlNode(const char* elementName);

} // namespace QXMXmlNodes
