// Feeds arbitrary texts to the id-expression parser and evaluator. The input holds up to
// three lines: the variables of an outer group ("a=1, b = a+2"), those of an inner group,
// and the expression, evaluated as a parameter's id with both groups on the stack. The
// parse tree is also cloned, evaluated again and printed.
#include "IQXMParamBuilder.h"
#include "QXMExpressionParser.h"
#include "QXMParamStructure.h"
#include "QXMXmlNodes.h"
#include <cstdint>
#include <memory>
#include <string>

namespace {
class CountingBuilder : public IQXMParamBuilder {
public:
  void* addParam(QXMXmlNodes::Param*, int32, QXMXmlNodes::Node*, void*) override { return nullptr; }
  void* addGroup(QXMXmlNodes::Group*, QXMXmlNodes::Node*, void*) override { return nullptr; }
  void warning(const char*) override { ++warnings; }
  int warnings = 0;
};

// The text up to the next line end (or the end), advancing past it.
std::string takeLine(std::string& rest) {
  const size_t end = rest.find('\n');
  std::string line = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : rest.substr(end + 1);
  return line;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string rest(reinterpret_cast<const char*>(data), size);
  const std::string outerText = takeLine(rest);
  const std::string innerText = takeLine(rest);
  const std::string expression = rest;

  QXMXmlNodes::Group outer, inner;
  outer.readVariables(outerText.c_str());
  inner.readVariables(innerText.c_str());
  CountingBuilder builder;
  QXMParamStructure model;
  model.setBuilder(&builder);
  model.pushVariables(&outer);
  model.pushVariables(&inner);

  QXMXmlNodes::Param param;
  param.id = expression.c_str();
  model.evaluateId(&param);

  QXMXmlNodes::ExpressionParser parser;
  const char* cursor = expression.c_str();
  std::unique_ptr<QXMXmlNodes::ExpressionNode> tree(parser.parse(cursor));
  if (tree) {
    CmVariant first, second;
    tree->evaluate(first, &model);
    std::unique_ptr<QXMXmlNodes::ExpressionNode> copy(tree->clone());
    if (copy) copy->evaluate(second, &model);
    FString text;
    tree->toString(text);
  }
  model.popVariables(&inner);
  model.popVariables(&outer);
  return 0;
}
