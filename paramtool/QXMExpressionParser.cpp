#include "QXMExpressionParser.h"
#include "QXMParamStructure.h"
#include "UTranslator.h"
#include <cstring>
#include <memory>
#include <string>

namespace QXMXmlNodes {

namespace {
enum CharClass { kBlank, kOpening, kClosing, kOperator, kOperand };

CharClass classify(char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r': return kBlank;
    case '(':
    case '[':
    case '{': return kOpening;
    case ')':
    case ']':
    case '}': return kClosing;
    case 0: return kOperator; // the end of the text
    default: return std::strchr("+-*/&|=<>!~", c) ? kOperator : kOperand;
  }
}

// Recursive definitions cut off so far on this thread: a value computed while one was cut
// off depends on where the evaluation entered the loop, so it is not kept.
thread_local uint32 recursionCutOffs = 0;

// The warning in the user's language with the variable's name in place of its "%s". The
// name is put in by hand: a translated text is never used as a format.
FString recursionWarning(const FString& name) {
  FString text(UTranslator::global().translate("Warning: Recursive definition of Variable '%s'!"));
  const int32 at = text.find("%s", 2, 1);
  if (at >= 0) text.replace(at, 2, name, -1);
  return text;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Keeps one level of evaluation depth in the model for the lifetime of the guard.
class DepthGuard {
public:
  explicit DepthGuard(void* context) : model_(static_cast<QXMParamStructure*>(context)) {
    entered_ = !model_ || model_->enterEvaluation();
  }
  ~DepthGuard() {
    if (model_ && entered_) model_->leaveEvaluation();
  }
  bool entered() const { return entered_; }

private:
  QXMParamStructure* model_;
  bool entered_ = false;
};
} // namespace

namespace {
// The parser's operation node: the variant operators, within the model's depth limit.
class ModelOperation : public CmVariantOperation {
public:
  explicit ModelOperation(int32 kind) : CmVariantOperation(kind) {}
  CmVariant& evaluate(CmVariant& result, void* context) override {
    DepthGuard guard(context);
    if (!guard.entered()) {
      result = CmVariant();
      return result;
    }
    return CmVariantOperation::evaluate(result, context);
  }

protected:
  FOperationNode<CmVariant>* newCopy() const override { return new ModelOperation(getKind()); }
};
} // namespace

CmVariant& ExpressionParser::VariableNode::evaluate(CmVariant& result, void* context) {
  result = CmVariant(int64(0));
  auto* model = static_cast<QXMParamStructure*>(context);
  if (!model) return result;
  DepthGuard guard(context);
  if (!guard.entered()) return result;
  Variable* variable = model->findVariable(getValue().getString());
  if (!variable) return result;
  if (variable->evaluating) {
    model->warn(recursionWarning(variable->name).text());
    ++recursionCutOffs;
    return result;
  }
  if (variable->cacheStamp == model->getEvaluationStamp()) {
    result = variable->cachedValue;
    return result;
  }
  const uint32 cutOffsBefore = recursionCutOffs;
  variable->evaluating = true;
  ExpressionParser parser;
  const char* cursor = variable->value.getString();
  std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
  if (tree)
    tree->evaluate(result, context);
  else
    result = variable->value;
  variable->evaluating = false;
  // Only finished values are kept (so every reference into a loop warns again).
  if (recursionCutOffs == cutOffsBefore) {
    variable->cachedValue = result;
    variable->cacheStamp = model->getEvaluationStamp();
  }
  return result;
}

ExpressionNode* ExpressionParser::parse(const char*& cursor) { return parseLevel(cursor, 0, 0); }

int32 ExpressionParser::operatorKind(const char* text) const {
  static const char* const kOperators[] = {"+",  "-",  "*",  "/",  ">",  "<",
                                           "==", "!=", "&&", "||", "=~", "."};
  if (!text) return 0;
  for (int32 i = 0; i < 12; ++i) {
    if (std::strcmp(text, kOperators[i]) == 0) return i + 1;
  }
  return 0;
}

ExpressionNode* ExpressionParser::createOperand(const char* text) {
  if (text && isAsciiLetter(text[0])) return new VariableNode(text);
  return new DataNode(CmVariant(text ? text : ""));
}

CmVariantOperation* ExpressionParser::newOperation(int32 kind) { return new ModelOperation(kind); }

ExpressionNode* ExpressionParser::parseLevel(const char*& cursor, int32 depth, int32 treeDepth) {
  if (!cursor) return nullptr;
  int32 operations = 0;           // made at this level: each puts the chain one level deeper
  ExpressionNode* tree = nullptr; // owned unless pending holds it
  FOperationNode<CmVariant>* pending = nullptr; // owns tree while set
  std::string token;
  CharClass previousClass = kBlank;
  char previous = 0;
  bool inQuotes = false;

  auto completeToken = [&]() {
    if (token.empty()) return;
    if (!tree) {
      tree = createOperand(token.c_str());
    } else if (pending) {
      pending->setRight(createOperand(token.c_str()));
      tree = pending;
      pending = nullptr;
    } else if (treeDepth + operations >= kMaxTreeDepth) {
      cursor += std::strlen(cursor);
    } else {
      pending = newOperation(operatorKind(token.c_str()));
      pending->setLeft(tree);
      ++operations;
    }
    token.clear();
  };

  for (;;) {
    const char c = *cursor;
    if (c) ++cursor; // the end of the text is never passed
    const CharClass cls = inQuotes && c ? kOperand : classify(c);
    if (cls == kOpening) {
      completeToken();
      ExpressionNode* sub = nullptr;
      if (depth + 1 >= kMaxBracketDepth)
        cursor += std::strlen(cursor);
      else
        sub = parseLevel(cursor, depth + 1, treeDepth + operations + 1);
      if (sub) {
        if (!tree) {
          tree = sub;
        } else if (pending) {
          pending->setRight(sub);
          tree = pending;
          pending = nullptr;
        } else {
          delete sub;
        }
      }
      previousClass = kBlank;
      previous = c;
      continue;
    }
    if (cls != previousClass) completeToken();
    if (c == 0 || cls == kClosing) break;
    if (cls != kBlank) {
      if (c == '"' && previous != '\\')
        inQuotes = !inQuotes;
      else
        token.push_back(c);
    }
    previousClass = cls;
    previous = c;
  }
  if (pending) return pending;
  return tree;
}

} // namespace QXMXmlNodes
