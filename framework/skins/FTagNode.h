// The node tree of a UI description. Every element of a description becomes one node whose
// class is chosen by its tag (the tag table: the row index is the node's type number), and
// the node reads and writes its own attributes. FTagNode is the root class of every node:
// it is not reference counted; a node owns its children and deletes them with itself, and a
// node is owned by its parent (a root by its description). Type tests use getType (exactly
// one class) and isKindOf (a class and its bases, and 0 for every node), never the
// language's type information. One thread at a time (the thread that parses, then the main
// thread).
#pragma once
#include "CmTArray.h"
#include "CmTLinkedList.h"
#include "FString.h"
#include "FTagNodeStore.h"
#include <new>

class UIAttributeList;
class UIBinaryForm;
class UIDescription;
struct UIBinaryContext;
class FViewNode;

// The skin system's option word (initially 0x1D).
extern int32 skinOptions;
enum SkinOption : int32 {
  kSkinApplyScheme = 0x01, // scheme sections are applied to the application scheme
  kSkinComments = 0x02,    // comments become comment nodes
  kSkinIncludes = 0x04,    // header includes are followed when a description is loaded
  kSkinSorted = 0x08,      // templates and resources are held sorted by name
  kSkinTranslate = 0x10    // titles and tips are translated when read, back when written
};

// A node class's type number, type test and factory.
#define UI_NODE_CLASS(Class, Base, typeNumber)                                               \
  friend class UIBinaryForm;                                                                 \
                                                                                             \
public:                                                                                      \
  static constexpr int32 kType = typeNumber;                                                 \
  int32 getType() const override { return kType; }                                           \
  bool isKindOf(int32 type) const override { return type == kType || Base::isKindOf(type); } \
  FTagNode* create() const override { return new (std::nothrow) Class; }

class FTagNode {
public:
  static constexpr int32 kType = 0;
  static constexpr int32 kTypeCount = 89;

  explicit FTagNode(const char* name = nullptr);
  FTagNode(const FTagNode&) = delete;
  FTagNode& operator=(const FTagNode&) = delete;
  // Deletes the children first.
  virtual ~FTagNode();

  // Nodes take their memory from the open node store (FTagNodeStore.h), else the heap.
  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return FTagNodeStore::allocate(size);
  }
  static void* operator new(size_t size) {
    if (void* room = FTagNodeStore::allocate(size)) return room;
    throw std::bad_alloc();
  }
  static void operator delete(void* room) noexcept { FTagNodeStore::release(room); }
  static void operator delete(void* room, const std::nothrow_t&) noexcept {
    FTagNodeStore::release(room);
  }

  // Reads "name" and "data"; subclasses read theirs. False only when memory ran out.
  virtual bool readAttributes(const UIAttributeList& list);
  // Sets "name" and "data" (empty texts included).
  virtual bool writeAttributes(UIAttributeList& list) const;
  // The node's fields in the compiled form (UICompiledDescription.h), the base class's first;
  // false at the first field that cannot be read or written.
  bool readBinary(UIBinaryContext& context);
  bool writeBinary(UIBinaryContext& context) const;
  // Resolves each child in order.
  virtual void resolve();
  virtual bool isValid() const { return true; }
  // The text content of the node (script nodes only; null for the others).
  virtual void setText(const char*) {}
  virtual const char* getText() const { return nullptr; }
  // The parent's description; the root answers its own.
  virtual UIDescription* getDescription() const;
  // A new empty node of the same class (null without memory).
  virtual FTagNode* create() const { return new (std::nothrow) FTagNode; }
  virtual int32 getType() const { return kType; }
  virtual bool isKindOf(int32 type) const { return type == kType; }

  const FString& getName() const { return name_; }
  void setName(const char* text) { name_ = text ? text : ""; }
  const FString& getData() const { return data_; }
  void setData(const char* text) { data_ = text ? text : ""; }
  FTagNode* getParent() const { return parent_; }
  const char* getTag() const;

  int32 countChildren() const { return children_.count(); }
  FTagNode* childAt(int32 index) const { return children_.at(index); }
  const CmTArray<FTagNode*>& getChildren() const { return children_; }

  // The child operations take over the node (its parent becomes this one); false when
  // memory ran out, the node then still belongs to the caller.
  [[nodiscard]] bool addChild(FTagNode* node);
  // With skin option 0x08 after every child whose name is less or equal; else appended.
  [[nodiscard]] bool addChildSorted(FTagNode* node);
  // At the index clamped to 0 .. count.
  [[nodiscard]] bool insertChild(FTagNode* node, int32 index);
  // Takes the child out without deleting it.
  bool removeChild(FTagNode* node);
  int32 indexOfChild(const FTagNode* node) const;
  // Takes out, without deleting, every direct child of the type; answers how many.
  int32 removeChildrenOfType(int32 type);
  // Deletes every child.
  void deleteChildren();

  FTagNode* findAncestor(int32 type) const;
  bool isAncestorOf(const FTagNode* node) const;
  FTagNode* getRoot();
  // The first child of the name (and of the kind when type is not 0); with recursive, a
  // child that does not match is searched depth-first before the next child.
  FTagNode* findChild(const char* name, int32 type, bool recursive) const;
  // A binary search over children sorted by name, then the equal-named neighbours.
  FTagNode* findChildSorted(const char* name, int32 type) const;
  // findChildSorted with skin option 0x08, else findChild without recursion.
  FTagNode* findNode(const char* name, int32 type) const;
  // The first view node of the name in the subtree, depth-first; with skipVariants the
  // content of variants whose condition the building wizard evaluates false is skipped.
  FViewNode* findViewNode(const char* name, bool skipVariants) const;
  // Adds the topmost view nodes of the subtree; true when any was added.
  bool collectViewNodes(CmTLinkedList<FTagNode*>& list) const;
  // Every direct child of the kind whose name begins with the prefix.
  int32 collectByPrefix(const char* prefix, int32 type, CmTLinkedList<FTagNode*>& list) const;
  // A one-line empty element of the non-empty attributes, values not escaped.
  void toText(FString& out) const;

  // Properties (direct "property" children).
  int32 countProperties() const;
  const char* propertyName(int32 index) const;
  const char* propertyValue(int32 index) const;
  const char* findProperty(const char* name) const;

protected:
  friend class UIBinaryForm;
  FString name_;
  FString data_;

private:
  // The position after every child whose name compares less or equal.
  int32 sortedPosition(const FString& name) const;
  FTagNode* parent_ = nullptr;
  CmTArray<FTagNode*> children_{0, 10};
};

// The tag of a type (null outside 0..88) and the type of a tag (-1 when not in the table).
const char* UITagName(int32 type);
int32 UITagType(const char* tag);
// A new node of the class of the row (null for a row without a class, outside 0..88, or
// without memory). The caller owns it.
FTagNode* createNodeOfType(int32 type);
