/*
 * Reads a parameter-structure document into a node tree and later replays that tree to a builder
 * as nested groups and parameters. load hands an opened stream to parse, which decodes the bytes,
 * builds the tree and keeps a message when decoding or parsing fails. build resets the walk state
 * and starts walkNode; walkChildren then looks up templates and value types, pushes a group's
 * variables around its content and evaluates parameter ids against them. Limits on depth and on
 * the number of instances end walks that would grow without bound.
 */
#include "QXMParamStructure.h"
#include "FFileStream.h"
#include "FFileSystem.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FFileType.h"
#include "QXMExpressionParser.h"
#include "QXMXmlParser.h"
#include "FMemoryStream.h"
#include "QXMDocumentText.h"
#include "UTranslator.h"
#include <string>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

using namespace QXMXmlNodes;

const FFileType& GetParamXmlFileType() { return gFileTypeQxmParameterXml; }

QXMParamStructure::QXMParamStructure(const QXMParamStructure& other)
    : CmObject(other),
      root_(other.root_),
      variables_(other.variables_),
      errorText_(other.errorText_),
      builder_(other.builder_),
      found_(other.found_) {
  // The tree is shared, and each copy's destructor drops one reference. Walk counters, flags and
  // remembered lookups are not copied but start at their defaults.
  if (root_) root_->addReference();
}

QXMParamStructure::~QXMParamStructure() {
  if (root_) root_->dropReference();
}

bool QXMParamStructure::isA(const char* className) const {
  return CmSameClassName(className, "QXMParamStructure");
}

bool QXMParamStructure::isTypeOf(const char* className) const {
  return CmSameClassName(className, "QXMParamStructure") || CmObject::isTypeOf(className);
}

CmObject* QXMParamStructure::clone() const { return new (std::nothrow) QXMParamStructure(*this); }

bool QXMParamStructure::load(const char* path) {
  if (!path) return false;
  FNPath file(path, FPath::kFile);
  FNFileSystem& files = FNFileSystem::global();
  FStream* stream = files.openStream(&file, FFileSystem::kRead, nullptr);
  if (!stream) return false;
  const bool result = parse(stream);
  files.closeStream(stream);
  return result;
}

namespace {
// The failure message in the user's language, the reason and the context put in place of
// its two "%s" by hand: a translated text is never used as a format.
FString parseFailure(const char* reason, const char* context) {
  FString text(UTranslator::global().translate(
      "Failed to parse QXM Parameters Structure:\n\n%s\nContext: %s"));
  int32 from = 0;
  for (const char* part : {reason, context}) {
    // The result counts from the start of the substring, hence from + at. Moving from past the
    // inserted piece keeps a "%s" inside the reason from being taken for the second placeholder:
    // in "%s|%s" with the reason "ab" the search resumes at 2 and finds the context's place at 3.
    const int32 at = text.substring(from, -1).find("%s", 2, 1);
    if (at < 0) break;
    const FString piece(part ? part : "");
    text.replace(from + at, 2, piece, -1);
    from += at + piece.length();
  }
  return text;
}

FString lineContext(int32 line) {
  FString text;
  text.printf("Line %d", static_cast<int>(line));
  return text;
}
} // namespace

bool QXMParamStructure::parse(FStream* stream) {
  // The old tree goes first, so a failed parse leaves the model without a root; clones keep the
  // tree through their own reference.
  if (root_) root_->dropReference();
  root_ = nullptr;
  errorText_ = "";
  // The whole document, decoded from its own encoding into the framework's.
  std::string bytes, text;
  FString decodeError;
  int32 decodeLine = 1;
  try {
    char block[4096];
    for (int64 got; (got = stream ? stream->read(block, sizeof block) : 0) > 0;)
      bytes.append(block, static_cast<size_t>(got));
    if (!documenttext::Decode(reinterpret_cast<const uint8*>(bytes.data()), bytes.size(), text,
                              decodeError, decodeLine)) {
      errorText_ = parseFailure(decodeError.text(), lineContext(decodeLine).text());
      return false;
    }
  } catch (const std::bad_alloc&) {
    errorText_ = parseFailure(FXmlParser::errorText(FXmlParser::kOutOfMemory), "Line 1");
    return false;
  }
  std::string().swap(bytes);
  auto* decoded = new (std::nothrow) FMemoryStream;
  if (!decoded) return false;
  decoded->write(text.data(), static_cast<int64>(text.size()));
  // Writing leaves the position at the end, so without this the parser would find nothing to read.
  decoded->rewind();
  Parser parser(decoded);
  if (parser.parse(nullptr)) root_ = parser.takeRoot();
  if (!root_) {
    FString reason = parser.getErrorText();
    if (parser.wasTooDeep())
      reason.printf("%s\nGroups and other elements are nested more than %d levels deep.",
                    parser.getErrorText().text(), Parser::kMaxNestingDepth);
    errorText_ = parseFailure(reason.text(), parser.formatErrorLine().text());
  }
  decoded->dropReference();
  return root_ != nullptr;
}

Node* QXMParamStructure::findNode(const char* name, int32 kind) const {
  if (!root_) return nullptr;
  // Explicit stack of (node, next child index): document order, children before siblings.
  std::vector<std::pair<const Node*, int32>> stack;
  stack.emplace_back(root_, 0);
  while (!stack.empty()) {
    auto& top = stack.back();
    if (top.second >= top.first->countChildren()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before the child is pushed, because emplace_back may reallocate the stack
    // and leave top dangling. Once the child's subtree is done, the search goes on with the next
    // sibling.
    Node* child = top.first->childAt(top.second++);
    if (child->isKind(kind) && (!name || child->name.compare(name, 0) == 0)) return child;
    if (child->countChildren() > 0) stack.emplace_back(child, 0);
  }
  return nullptr;
}

Variable* QXMParamStructure::findVariable(const char* name) const {
  if (!name) return nullptr;
  for (int32 i = 0; i < variables_.count(); ++i) {
    auto* variable = static_cast<Variable*>(variables_.at(i));
    if (variable->name.compare(name, 0) == 0) return variable;
  }
  return nullptr;
}

bool QXMParamStructure::build(IQXMParamBuilder* builder, void* parentEntry) {
  found_ = false;
  builder_ = builder;
  walkError_ = "";
  walkStopped_ = false;
  instances_ = 0;
  depthWarned_ = false;
  evaluationDepth_ = 0;
  variables_.removeAll();
  // The remembered nodes are plain pointers into the tree, so they must not outlive the walk: a
  // later parse may delete them.
  walkLookups_.clear();
  if (!root_) {
    builder_ = nullptr;
    return false;
  }
  walkNode(root_, builder, parentEntry);
  builder_ = nullptr;
  variables_.removeAll();
  walkLookups_.clear();
  // An expression that was too deep also sets the error, so the result can be false although the
  // walk ran to its end.
  return walkError_.isEmpty();
}

bool QXMParamStructure::walkNode(Node* node, IQXMParamBuilder* builder, void* parentEntry) {
  IQXMParamBuilder* outer = builder_;
  builder_ = builder;
  walkChildren(node, parentEntry, 0);
  builder_ = outer;
  return true;
}

void QXMParamStructure::stopWalk(const char* text) {
  // Only the first limit reached is reported. The flag ends the loops of the enclosing
  // walkChildren calls, and each open group still pops its variables on the way out.
  if (walkStopped_) return;
  walkStopped_ = true;
  walkError_ = text;
  if (builder_) builder_->warning(text);
}

void QXMParamStructure::walkChildren(Node* node, void* parentEntry, int32 groupDepth) {
  if (!node) return;
  for (int32 i = 0; i < node->countChildren() && !walkStopped_; ++i) {
    Node* child = node->childAt(i);
    switch (child->getKind()) {
      case kParametersStructure:
        // Its children take the place of the rest of this node's children.
        found_ = true;
        node = child;
        // The loop's ++i turns -1 into 0, so the walk starts again at the first child of the new
        // node.
        i = -1;
        break;
      case kParam: {
        if (++instances_ > kMaxInstances) {
          stopWalk("Error: Too many parameter instances!");
          return;
        }
        auto* param = static_cast<Param*>(child);
        int32 id = evaluateId(param);
        Node* valueType = findDuringWalk(param->type, kValueType);
        if (builder_) builder_->addParam(param, id, valueType, parentEntry);
        found_ = true;
        break;
      }
      case kGroup: {
        // Groups at depths 0 to 63 are entered; one found at depth 64 stops the walk. The test
        // comes before pushVariables, so returning here leaves no variables of this group on the
        // stack.
        if (groupDepth >= kMaxGroupDepth) {
          stopWalk("Error: Groups nested too deeply (a template that instantiates itself?)!");
          return;
        }
        if (++instances_ > kMaxInstances) {
          stopWalk("Error: Too many parameter instances!");
          return;
        }
        auto* group = static_cast<Group*>(child);
        Node* templateNode = findDuringWalk(group->templateName, kTemplate);
        void* entry = builder_ ? builder_->addGroup(group, templateNode, parentEntry) : nullptr;
        // Pushed before both walks, so the template's parameters see the group's values too. The
        // template's content reaches the builder before the group's own, under the same entry.
        pushVariables(group);
        if (templateNode) walkChildren(templateNode, entry, groupDepth + 1);
        walkChildren(group, entry, groupDepth + 1);
        popVariables(group);
        break;
      }
      default: break;
    }
  }
}

Node* QXMParamStructure::findDuringWalk(const FString& name, int32 kind) {
  // The kind is part of the key because a template and a value type may share a name. Misses are
  // remembered too, as null.
  std::pair<int32, std::string> key(kind,
                                    std::string(name.text(), static_cast<size_t>(name.length())));
  auto it = walkLookups_.find(key);
  if (it != walkLookups_.end()) return it->second;
  Node* node = findNode(name.text(), kind);
  try {
    walkLookups_.emplace(std::move(key), node);
  } catch (const std::bad_alloc&) {}
  return node;
}

int32 QXMParamStructure::evaluateId(Param* param) {
  if (!param) return -1;
  newEvaluation();
  ExpressionParser parser;
  const char* cursor = param->id.text();
  std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
  if (tree) {
    CmVariant value;
    tree->evaluate(value, this);
    // Keeps the low 32 bits instead of clamping: 4294967297 becomes 1.
    return static_cast<int32>(static_cast<uint32>(static_cast<uint64>(value.getInt64())));
  }
  // Reached when the text holds no operand; an id without a readable number, such as an empty one,
  // gives -1.
  int value = 0;
  return std::sscanf(param->id.text(), "%d", &value) == 1 ? static_cast<int32>(value) : -1;
}

void QXMParamStructure::pushVariables(Group* group) {
  if (!group) return;
  for (int32 i = 0; i < group->variables.count(); ++i) variables_.add(group->variables.at(i));
  // The visible variables have changed, so values kept under the old stamp must not be used again.
  newEvaluation();
}

void QXMParamStructure::popVariables(Group* group) {
  if (!group) return;
  for (int32 i = 0; i < group->variables.count(); ++i) variables_.remove(group->variables.at(i));
  newEvaluation();
}

bool QXMParamStructure::enterEvaluation() {
  // A refused call has not raised the depth, so leaveEvaluation may be called only after true. The
  // walk itself goes on, and the warning is sent once per build.
  if (evaluationDepth_ >= kMaxEvaluationDepth) {
    if (!depthWarned_) {
      depthWarned_ = true;
      walkError_ = "Error: Expression nested too deeply!";
      warn(walkError_.text());
    }
    return false;
  }
  ++evaluationDepth_;
  return true;
}

void QXMParamStructure::warn(const char* text) {
  if (builder_ && text) builder_->warning(text);
}
