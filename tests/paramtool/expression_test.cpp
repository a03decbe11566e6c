#include "CmRegularExpression.h"
#include "QXMExpressionParser.h"
#include "QXMParamStructure.h"
#include "model_test_support.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace QXMXmlNodes;

namespace {
// Evaluates text with the variables of one group ("x=1,y=2") on the stack.
CmVariant evaluateWith(const char* variables, const char* text,
                       RecordingBuilder* builder = nullptr) {
  QXMParamStructure model;
  Group group;
  group.readVariables(variables);
  model.pushVariables(&group);
  model.setBuilder(builder);
  ExpressionParser parser;
  const char* cursor = text;
  std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
  CmVariant result;
  if (tree) tree->evaluate(result, &model);
  model.popVariables(&group);
  return result;
}
} // namespace

TEST(ExpressionParser, EvaluatesLeftToRightWithBrackets) {
  struct Case {
    const char* name;
    const char* variables;
    const char* text;
    uint16 type;
    double value;
  };
  const Case cases[] = {
      {"no precedence", "x=1,y=2,z=3", "x+y*z", CmVariant::kFloat, 9},
      {"brackets", "x=1,y=2,z=3", "x+(y*z)", CmVariant::kFloat, 7},
      {"literal bracket", "", "2*(3+4)", CmVariant::kFloat, 14},
      {"blanks around", "", "2 * ( 3 + 4 )", CmVariant::kFloat, 14},
      {"subtraction is a float", "i=4", "i-1", CmVariant::kFloat, 3},
      {"literals compare as text", "", "10>9", CmVariant::kInteger, 0},
      {"arithmetic makes numbers", "", "10+0>9", CmVariant::kInteger, 1},
      {"less than", "", "1<2", CmVariant::kInteger, 1},
      {"equal as text", "", "1==1.0", CmVariant::kInteger, 0},
      {"equal across types", "", "1+0==1.0", CmVariant::kInteger, 1},
      // The unknown operator's empty value equals only an empty value, not the text 0.
      {"empty value is no number", "", "(1+-2)==0", CmVariant::kInteger, 0},
      {"empty value equals empty", "", "(1+-2)==(1+-2)", CmVariant::kInteger, 1},
      {"not equal", "", "1!=2", CmVariant::kInteger, 1},
      {"and", "", "1&&0", CmVariant::kInteger, 0},
      {"or", "", "1||0", CmVariant::kInteger, 1},
      {"division by zero", "", "5/0", CmVariant::kFloat, 0},
      {"division", "", "6/4", CmVariant::kFloat, 1.5},
      {"unknown operator", "", "1+-2", CmVariant::kEmpty, 0},
      {"operator missing its right operand", "", "1+ ", CmVariant::kEmpty, 0},
      // The end of the text is of the operator class: "+" never completes, so "1" is all.
      {"operator running into the end of the text", "", "1+", CmVariant::kText, 1},
      {"word as operator", "x=1,z=2", "x y z", CmVariant::kEmpty, 0},
      {"unknown variable is 0", "", "nothing+1", CmVariant::kFloat, 1},
      {"variable defined by an expression", "a=2,b=a*3", "b+1", CmVariant::kFloat, 7},
      {"bracket without its closing bracket", "", "2*(3+4", CmVariant::kFloat, 14},
      {"nested brackets", "", "((1+2)*(3+4))", CmVariant::kFloat, 21},
      {"quoted blanks join the operand", "", "\"1 \"+2", CmVariant::kFloat, 3},
      {"pattern match ignores case", "", "1abc=~\"1A*\"", CmVariant::kInteger, 1},
      {"pattern mismatch", "", "1abc=~\"2*\"", CmVariant::kInteger, 0},
      {"question mark takes zero or one", "", "1ac=~1?c", CmVariant::kInteger, 1},
      {"quoted operand starting with a letter is a variable", "", "1abc=~\"b*\"",
       CmVariant::kInteger, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmVariant v = evaluateWith(c.variables, c.text);
    EXPECT_EQ(v.getType(), c.type);
    EXPECT_DOUBLE_EQ(v.getFloat(), c.value);
  }
}

TEST(ExpressionParser, TextsWithoutOperandGiveNoTree) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"empty", ""}, {"blanks only", "  \t\r\n "}, {"empty brackets", "()"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpressionParser parser;
    const char* cursor = c.text;
    std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
    EXPECT_EQ(tree, nullptr);
    EXPECT_EQ(*cursor, 0); // read to the end, not past it
  }
}

TEST(ExpressionParser, OperatorKinds) {
  ExpressionParser parser;
  const char* texts[] = {"+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||", "=~", "."};
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(texts[i]);
    EXPECT_EQ(parser.operatorKind(texts[i]), i + 1);
  }
  EXPECT_EQ(parser.operatorKind("+-"), 0);
  EXPECT_EQ(parser.operatorKind("="), 0);
}

TEST(ExpressionParser, RecursiveDefinitionWarnsAndGivesZero) {
  struct Case {
    const char* name;
    const char* variables;
    const char* text;
    const char* warning;
  };
  const Case cases[] = {
      {"defined as itself", "x=x", "x", "Warning: Recursive definition of Variable 'x'!"},
      {"through another", "a=b+1,b=a+1", "a", "Warning: Recursive definition of Variable 'a'!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingBuilder builder;
    CmVariant v = evaluateWith(c.variables, c.text, &builder);
    ASSERT_EQ(builder.warnings.size(), 1u);
    EXPECT_EQ(builder.warnings[0], c.warning);
    EXPECT_EQ(v.getInt64(), c.variables[2] == 'x' ? 0 : 2);
  }
}

// The warning is shown in the user's language; the name goes in place of the "%s" and the
// translated text is never used as a format (its "%d" stays as it is).
TEST(ExpressionParser, TheRecursionWarningIsTranslated) {
  RecordingBuilder builder;
  {
    ScopedGermanTranslation german("Warning: Recursive definition of Variable '%s'!",
                                   "Warnung: %d Variable '%s' rekursiv!");
    evaluateWith("q%s=q%s", "q%s", &builder);
  }
  ASSERT_EQ(builder.warnings.size(), 1u);
  EXPECT_EQ(builder.warnings[0], "Warnung: %d Variable 'q%s' rekursiv!");
}

// Values computed while a loop was cut off are not kept: the result does not depend on
// which variable of the loop was asked first, and every reference into it warns.
TEST(ExpressionParser, LoopsGiveTheSameValuesInAnyOrderAndWarnEveryTime) {
  struct Case {
    const char* name;
    std::vector<const char*> texts; // evaluated one after the other in one model
    std::vector<double> values;
    size_t warnings;
  };
  const Case cases[] = {
      {"a then b", {"a", "b"}, {2, 2}, 2},
      {"b then a", {"b", "a"}, {2, 2}, 2},
      {"a twice in one text", {"a+a"}, {4}, 2},
      {"b alone, as a fresh model gives it", {"b"}, {2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    Group group;
    group.readVariables("a=b+1,b=a+1");
    model.pushVariables(&group);
    RecordingBuilder builder;
    model.setBuilder(&builder);
    for (size_t i = 0; i < c.texts.size(); ++i) {
      ExpressionParser parser;
      const char* cursor = c.texts[i];
      std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
      ASSERT_NE(tree, nullptr);
      CmVariant v;
      tree->evaluate(v, &model);
      EXPECT_DOUBLE_EQ(v.getFloat(), c.values[i]);
    }
    EXPECT_EQ(builder.warnings.size(), c.warnings);
    model.popVariables(&group);
  }
}

TEST(ExpressionParser, CloneCopiesTheTree) {
  ExpressionParser parser;
  const char* cursor = "x+(2*3)";
  std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
  ASSERT_NE(tree, nullptr);
  std::unique_ptr<ExpressionNode> copy(tree->clone());
  CmVariant a, b;
  tree->evaluate(a, nullptr);
  copy->evaluate(b, nullptr);
  EXPECT_DOUBLE_EQ(a.getFloat(), 6.0);
  EXPECT_DOUBLE_EQ(b.getFloat(), 6.0);
  FString op;
  copy->toString(op);
  EXPECT_STREQ(op.text(), "+");
}

// A chain of variables that each refer to the next one twice once took 2^n evaluations.
TEST(ExpressionParser, RepeatedReferencesAreEvaluatedOnce) {
  std::string values;
  const int n = 60;
  for (int i = 0; i < n; ++i)
    values +=
        "v" + std::to_string(i) + "=v" + std::to_string(i + 1) + "+v" + std::to_string(i + 1) + ",";
  values += "v" + std::to_string(n) + "=1";
  CmVariant v = evaluateWith(values.c_str(), "v0");
  EXPECT_DOUBLE_EQ(v.getFloat(), std::ldexp(1.0, n));
}

// A definition chain deeper than the stack allows once overflowed it.
TEST(ExpressionParser, DeepDefinitionChainsStopWithAnError) {
  std::string values;
  const int n = 5000;
  for (int i = 0; i < n; ++i)
    values += "v" + std::to_string(i) + "=v" + std::to_string(i + 1) + "+1,";
  values += "v" + std::to_string(n) + "=0";
  RecordingBuilder builder;
  CmVariant v = evaluateWith(values.c_str(), "v0", &builder);
  ASSERT_FALSE(builder.warnings.empty());
  EXPECT_EQ(builder.warnings[0], "Error: Expression nested too deeply!");
  std::string deep(100000, '(');
  deep += "1";
  ExpressionParser parser;
  const char* cursor = deep.c_str();
  std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
  EXPECT_EQ(*cursor, 0);
}

// A chain of half a million terms once overflowed the stack when its tree was deleted, and
// one of 20,000 when evaluated without a model. Past the parser's depth the text ends
// there; with a model the evaluation stops at its own depth with an error.
TEST(ExpressionParser, LongChainsStayWithinTheStack) {
  const struct {
    int terms;
    bool withModel;
    bool error;
  } cases[] = {{500000, false, false}, {20000, false, false}, {20000, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.terms);
    std::string chain = "1";
    for (int i = 1; i < c.terms; ++i) chain += "+1";
    ExpressionParser parser;
    const char* cursor = chain.c_str();
    std::unique_ptr<ExpressionNode> tree(parser.parse(cursor));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(*cursor, 0);
    QXMParamStructure model;
    RecordingBuilder builder;
    model.setBuilder(&builder);
    CmVariant result;
    tree->evaluate(result, c.withModel ? &model : nullptr);
    if (c.error) {
      ASSERT_FALSE(builder.warnings.empty());
      EXPECT_EQ(builder.warnings[0], "Error: Expression nested too deeply!");
    } else {
      EXPECT_DOUBLE_EQ(result.getFloat(), ExpressionParser::kMaxTreeDepth + 1);
    }
    std::unique_ptr<ExpressionNode> copy(tree->clone());
    EXPECT_NE(copy, nullptr);
  }
}

// The "=~" operator's patterns, through the framework's regular expression.
TEST(ExpressionPattern, WildcardRules) {
  struct Case {
    const char* pattern;
    const char* text;
    bool exact;
    bool matches;
  };
  const Case cases[] = {
      {"a*", "a", false, true},       {"a*", "abc", false, true},    {"*a", "", false, false},
      {"a?c", "ac", false, true},     {"a?c", "abc", false, true},   {"a?c", "abbc", false, false},
      {"a\\*", "a*", false, true},    {"a\\*", "ab", false, false},  {"AB*", "abc", false, true},
      {"AB*", "abc", true, false},    {"a**b", "a**b", false, true}, {"a**b", "A**B", false, true},
      {"a**b", "axxb", false, false}, {"abc", "ABC", false, true},   {"*b*", "abc", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
    EXPECT_EQ(CmRegularExpression(c.pattern, c.exact ? 1 : 0).matches(c.text), c.matches);
  }
}
