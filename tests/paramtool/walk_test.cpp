/*
 * Builds parameter models from document text and checks the calls that the walk makes on a
 * builder. Each test parses or loads a document into a new QXMParamStructure, hands build a
 * builder with a null top parent, and then compares what was recorded. Whole call lists are
 * compared, so the order of the calls, the parents, the evaluated ids and any extra call all
 * count. Two tests drive the walk into its limits, where build returns false and leaves one error
 * text.
 */
#include "QXMParamStructure.h"
#include "model_test_support.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

TEST(QXMParamStructureBuild, FullSchemaDocument) {
  QXMParamStructure model;
  ASSERT_TRUE(model.load(DocumentPath("full_schema.qxmxml").c_str()));
  RecordingBuilder builder;
  EXPECT_TRUE(model.build(&builder, nullptr));
  EXPECT_TRUE(model.wasFound());
  // RecordingBuilder returns the group number as the handle, and the walk passes it back as the
  // parent of what lies inside. The template Band is expanded three times with different ids.
  // Extra 15 arrives after the two template parameters of Mid and still has parent 2, before High
  // opens as group 3.
  const Calls expected = {
      "P Before 7 in 0",
      "G Low #1 in 0 template Band",
      "P Gain 0 in 1 type Mode",
      "P Freq 1 in 1",
      "G Mid #2 in 0 template Band",
      "P Gain 10 in 2 type Mode",
      "P Freq 11 in 2",
      "P Extra 15 in 2",
      "G High #3 in 0 template Band",
      "P Gain 20 in 3 type Mode",
      "P Freq 21 in 3",
  };
  EXPECT_EQ(builder.calls, expected);
  // The builder is a local of the test, so the model must not keep its pointer once build has
  // returned.
  EXPECT_EQ(model.getBuilder(), nullptr);
}

TEST(QXMParamStructureBuild, TemplatesWithNestedGroups) {
  QXMParamStructure model;
  ASSERT_TRUE(model.load(DocumentPath("nested_templates.qxmxml").c_str()));
  RecordingBuilder builder;
  EXPECT_TRUE(model.build(&builder, nullptr));
  // The ids fit channel * 100 + voice for Level and channel * 100 + voice * 10 + 1 or 2 for Attack
  // and Release: voice 2 of channel 1 gives 102, 121 and 122. Group numbers rise through the whole
  // walk, so Voice 2 is #4 yet has parent 1 again, because the walk goes back to the outer handle
  // after Env.
  const Calls expected = {
      "G Channel 1 #1 in 0",
      "G Voice 1 #2 in 1 template Voice",
      "P Level 101 in 2",
      "G Env #3 in 2 template Stage",
      "P Attack 111 in 3",
      "P Release 112 in 3",
      "G Voice 2 #4 in 1 template Voice",
      "P Level 102 in 4",
      "G Env #5 in 4 template Stage",
      "P Attack 121 in 5",
      "P Release 122 in 5",
      "G Channel 2 #6 in 0",
      // The outer group's voice=9 wins over the inner voice=3.
      "G Voice 3 #7 in 6 template Voice",
      "P Level 209 in 7",
      "G Env #8 in 7 template Stage",
      "P Attack 291 in 8",
      "P Release 292 in 8",
  };
  EXPECT_EQ(builder.calls, expected);
  EXPECT_TRUE(builder.warnings.empty());
}

TEST(QXMParamStructureBuild, InlineDocuments) {
  struct Case {
    const char* name;
    std::string xml;
    Calls calls;
  };
  // Some results need a trace. An undefined base counts as 0, so base+5 gives 5. With i=4, i/3 is
  // 1.33 and becomes 1. A parameter without an id is reported as -1. Parameter c is not reported
  // because the walk ends with the structure element, while a, which stands before it, is.
  const Case cases[] = {
      {"three groups of one template",
       "<QXMParametersStructure><Template name=\"T\"><Param name=\"a\" id=\"base+0\"/><Param "
       "name=\"b\" "
       "id=\"base+1\"/></Template><Group name=\"g0\" template=\"T\" values=\"base=0\"/><Group "
       "name=\"g1\" "
       "template=\"T\" values=\"base=10\"/><Group name=\"g2\" template=\"T\" "
       "values=\"base=20\"/></QXMParametersStructure>",
       {"G g0 #1 in 0 template T", "P a 0 in 1", "P b 1 in 1", "G g1 #2 in 0 template T",
        "P a 10 in 2", "P b 11 in 2", "G g2 #3 in 0 template T", "P a 20 in 3", "P b 21 in 3"}},
      {"variable outside any group is 0",
       "<QXMParametersStructure><Param name=\"p\" id=\"base+5\"/></QXMParametersStructure>",
       {"P p 5 in 0"}},
      {"missing template still gives the entry",
       "<QXMParametersStructure><Group name=\"g\" template=\"None\"><Param name=\"p\" "
       "id=\"3\"/></Group></QXMParametersStructure>",
       {"G g #1 in 0", "P p 3 in 1"}},
      {"params before and inside the structure element",
       "<QXMPluginProperties><Param name=\"a\" id=\"1\"/><QXMParametersStructure><Param name=\"b\" "
       "id=\"2\"/></QXMParametersStructure><Param name=\"c\" id=\"3\"/></QXMPluginProperties>",
       {"P a 1 in 0", "P b 2 in 0"}},
      {"param without id",
       "<QXMParametersStructure><Param name=\"p\"/></QXMParametersStructure>",
       {"P p -1 in 0"}},
      {"id with trailing letters",
       "<QXMParametersStructure><Param name=\"p\" id=\"12abc\"/></QXMParametersStructure>",
       {"P p 12 in 0"}},
      {"float id truncated",
       "<QXMParametersStructure><Group name=\"g\" values=\"i=4\"><Param name=\"p\" "
       "id=\"i/3\"/></Group></QXMParametersStructure>",
       {"G g #1 in 0", "P p 1 in 1"}},
      {"templates and value types are not walked",
       "<QXMParametersStructure><Template name=\"T\"><Param name=\"t\"/></Template><ValueType "
       "name=\"V\"><Param "
       "name=\"v\"/></ValueType><Other><Param name=\"o\"/></Other></QXMParametersStructure>",
       {}},
      {"id of 2^32 + 5 keeps the low 32 bits",
       "<QXMParametersStructure><Param name=\"p\" id=\"4294967296+5\"/></QXMParametersStructure>",
       {"P p 5 in 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    // A parse failure ends the whole test, not just this case, so the error text of the model is
    // printed with it.
    ASSERT_TRUE(ParseDocument(model, c.xml)) << model.getErrorText().text();
    RecordingBuilder builder;
    EXPECT_TRUE(model.build(&builder, nullptr));
    EXPECT_EQ(builder.calls, c.calls);
  }
}

TEST(QXMParamStructureBuild, WithoutRootFails) {
  QXMParamStructure model;
  RecordingBuilder builder;
  // Nothing was parsed, so build must fail before its first call on the builder.
  EXPECT_FALSE(model.build(&builder, nullptr));
  EXPECT_TRUE(builder.calls.empty());
  EXPECT_FALSE(model.wasFound());
}

// A template that instantiates itself once expanded without end.
TEST(QXMParamStructureBuild, SelfInstantiatingTemplateStopsWithAnError) {
  QXMParamStructure model;
  ASSERT_TRUE(model.load(DocumentPath("self_template.qxmxml").c_str()));
  RecordingBuilder builder;
  EXPECT_FALSE(model.build(&builder, nullptr));
  // The error comes up at the deepest level, but the levels around it must not report it again
  // while the walk unwinds.
  ASSERT_EQ(builder.warnings.size(), 1u);
  EXPECT_EQ(builder.warnings[0],
            "Error: Groups nested too deeply (a template that instantiates itself?)!");
  EXPECT_STREQ(model.getWalkError().text(), builder.warnings[0].c_str());
  std::vector<int32> ids = builder.ids();
  // Each level contributes one parameter before the limit stops the walk, and the ones already
  // reported stay with the builder.
  ASSERT_EQ(static_cast<int>(ids.size()), QXMParamStructure::kMaxGroupDepth);
  // The outer group's n=0 wins over every inner n=n+1.
  for (int32 id : ids) EXPECT_EQ(id, 0);
}

// Templates that each instantiate the next one twice once gave 2^n parameters.
TEST(QXMParamStructureBuild, ExponentialExpansionStopsWithAnError) {
  std::string xml = "<QXMParametersStructure>";
  // T0 to T29 each hold two groups of the next template and T30 holds one parameter, so a full
  // expansion would give 2^30, about a billion, parameters. The nesting is only 31 groups deep,
  // and the limit on instances has to stop it.
  const int levels = 30;
  for (int i = 0; i < levels; ++i) {
    xml += "<Template name=\"T" + std::to_string(i) + "\">";
    xml += "<Group template=\"T" + std::to_string(i + 1) + "\"/><Group template=\"T" +
           std::to_string(i + 1) + "\"/>";
    xml += "</Template>";
  }
  xml += "<Template name=\"T" + std::to_string(levels) + "\"><Param id=\"1\"/></Template>";
  xml += "<Group template=\"T0\"/></QXMParametersStructure>";
  QXMParamStructure model;
  ASSERT_TRUE(ParseDocument(model, xml));
  // Counts instead of storing a line for each call, as the walk makes very many of them.
  struct CountingBuilder : IQXMParamBuilder {
    void* addParam(QXMXmlNodes::Param*, int32, QXMXmlNodes::Node*, void*) override {
      ++calls;
      return nullptr;
    }
    void* addGroup(QXMXmlNodes::Group*, QXMXmlNodes::Node*, void*) override {
      ++calls;
      return nullptr;
    }
    void warning(const char* text) override { warnings.push_back(text); }
    long calls = 0;
    std::vector<std::string> warnings;
  } builder;
  EXPECT_FALSE(model.build(&builder, nullptr));
  // Groups and parameters draw on the same limit, so both kinds of call raise one counter.
  EXPECT_EQ(builder.calls, static_cast<long>(QXMParamStructure::kMaxInstances));
  ASSERT_EQ(builder.warnings.size(), 1u);
  EXPECT_EQ(builder.warnings[0], "Error: Too many parameter instances!");
}

TEST(QXMParamStructureBuild, RecursiveVariableWarnsOncePerEvaluation) {
  QXMParamStructure model;
  ASSERT_TRUE(
      ParseDocument(model,
                    "<QXMParametersStructure><Group name=\"g\" values=\"x=x\"><Param name=\"a\" "
                    "id=\"x\"/><Param name=\"b\" id=\"x+1\"/></Group></QXMParametersStructure>"));
  RecordingBuilder builder;
  EXPECT_TRUE(model.build(&builder, nullptr));
  EXPECT_EQ(builder.calls, (Calls{"G g #1 in 0", "P a 0 in 1", "P b 1 in 1"}));
  // The repeated x counts as 0, giving ids 0 and 0+1. Each of the two ids evaluates x anew and so
  // warns anew, but a warning alone does not make build fail.
  EXPECT_EQ(builder.warnings, (Calls{"Warning: Recursive definition of Variable 'x'!",
                                     "Warning: Recursive definition of Variable 'x'!"}));
}
