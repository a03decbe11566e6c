#include "FFileType.h"
#include "QXMParamStructure.h"
#include "QXMXmlNodes.h"
#include "QXMXmlParser.h"
#include "model_test_support.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace QXMXmlNodes;

TEST(QXMParamStructure, ReadsEveryElementAndAttributeOfTheSchema) {
  QXMParamStructure model;
  ASSERT_TRUE(model.load(DocumentPath("full_schema.qxmxml").c_str()))
      << model.getErrorText().text();
  EXPECT_TRUE(model.getErrorText().isEmpty());
  Node* root = model.getRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->name.text(), "QXMPluginProperties");
  EXPECT_EQ(root->getKind(), kNode);
  ASSERT_EQ(root->countChildren(), 5);

  auto* delayEq = static_cast<Category*>(root->childAt(0));
  ASSERT_EQ(delayEq->getKind(), kCategory);
  EXPECT_EQ(delayEq->categories, 0x4012u);
  EXPECT_STREQ(delayEq->name.text(), "Delay, EQ;Reverb");
  EXPECT_EQ(static_cast<Category*>(root->childAt(1))->categories, 0u);

  auto* before = static_cast<Param*>(model.findNode("Before", kParam));
  ASSERT_NE(before, nullptr);
  EXPECT_STREQ(before->id.text(), "7");
  EXPECT_STREQ(before->label.text(), "dB");
  EXPECT_STREQ(before->type.text(), "switch");
  EXPECT_EQ(before->typeKind, Param::kSwitch);
  EXPECT_EQ(before->numberOfStates, 2);
  EXPECT_FLOAT_EQ(before->defaultValue, 0.25f);
  ASSERT_EQ(before->countShortNames(), 3);
  EXPECT_STREQ(before->getShortName(0).text(), "V");
  EXPECT_STREQ(before->getShortName(1).text(), "Vol");
  EXPECT_STREQ(before->getShortName(2).text(), "Volume");
  EXPECT_STREQ(before->getShortName(3).text(), "Before");

  Node* main = model.findNode("Main", kParametersStructure);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->getParent(), root);

  auto* mode = static_cast<ValueType*>(model.findValueType("Mode"));
  ASSERT_NE(mode, nullptr);
  EXPECT_STREQ(mode->label.text(), "Mode Label");
  QXMValueType* type = mode->getValueType();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(mode->getValueType(), type); // built once
  EXPECT_STREQ(type->name.text(), "Mode Label");
  ASSERT_EQ(type->countRanges(), 3);
  struct Range {
    const char* label;
    float from, to;
    bool closed;
  };
  const Range ranges[] = {
      {"Off", 0.0f, 1.0f / 3.0f, false}, {"Half", 0.25f, 0.5f, false}, {"On", 0.7f, 0.7f, true}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(ranges[i].label);
    EXPECT_STREQ(type->rangeAt(i)->label.text(), ranges[i].label);
    EXPECT_FLOAT_EQ(type->rangeAt(i)->from, ranges[i].from);
    EXPECT_FLOAT_EQ(type->rangeAt(i)->to, ranges[i].to);
    EXPECT_EQ(type->rangeAt(i)->closed, ranges[i].closed);
  }

  ASSERT_NE(model.findTemplate("Band"), nullptr);
  EXPECT_EQ(model.findTemplate("Band")->countChildren(), 2);
  auto* freq = static_cast<Param*>(model.findNode("Freq", kParam));
  ASSERT_NE(freq, nullptr);
  EXPECT_EQ(freq->typeKind, Param::kNamedType); // "Switch" is not "switch"
  auto* mid = static_cast<Group*>(model.findNode("Mid", kGroup));
  ASSERT_NE(mid, nullptr);
  EXPECT_STREQ(mid->templateName.text(), "Band");
  ASSERT_EQ(mid->variables.count(), 1);
  EXPECT_STREQ(mid->variableAt(0)->name.text(), "base");
  EXPECT_STREQ(mid->variableAt(0)->value.getString(), "10");

  Node* lower = model.findNode("lower case is a plain node", kNode);
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(lower->getKind(), kNode);
  EXPECT_EQ(model.findNode("Plain", kNode)->getKind(), kNode);
  EXPECT_EQ(model.findNode("Nothing", kParam), nullptr);
  EXPECT_EQ(model.findNode(nullptr, kValueEntry)->name, "Off");
}

TEST(QXMParamStructure, FailedParsesGiveTheFormattedMessage) {
  struct Case {
    const char* name;
    const char* file;
    const char* error;
    int line;
  };
  const Case cases[] = {
      {"empty file", "empty.qxmxml", "", 1},
      {"wrong root element", "wrong_root.qxmxml", "Unexpected tag or invalid attributes!", 1},
      {"end tag that does not match whole", "mismatched_end.qxmxml", "Xml data malformed!", 3},
      // A document that ended before its root closed once loaded as a success.
      {"document ends before the root closes", "truncated.qxmxml", "Unexpected end of file!", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    EXPECT_FALSE(model.load(DocumentPath(c.file).c_str()));
    EXPECT_EQ(model.getRoot(), nullptr);
    std::string expected = std::string("Failed to parse QXM Parameters Structure:\n\n") + c.error +
                           "\nContext: Line " + std::to_string(c.line);
    EXPECT_STREQ(model.getErrorText().text(), expected.c_str());
  }
}

// The failure message is shown in the user's language, the reason and the context put in
// place of its two "%s"; the translated text is never used as a format.
TEST(QXMParamStructure, TheFailureMessageIsTranslated) {
  QXMParamStructure model;
  {
    ScopedGermanTranslation german("Failed to parse QXM Parameters Structure:\n\n%s\nContext: %s",
                                   "Fehler %d: %s (%s)");
    EXPECT_FALSE(model.load(DocumentPath("wrong_root.qxmxml").c_str()));
  }
  EXPECT_STREQ(model.getErrorText().text(),
               "Fehler %d: Unexpected tag or invalid attributes! (Line 1)");
}

TEST(QXMParamStructure, MissingFileLeavesTheErrorText) {
  QXMParamStructure model;
  ParseDocument(model, "<Nope/>");
  FString before = model.getErrorText();
  EXPECT_FALSE(model.load(DocumentPath("no_such_file.qxmxml").c_str()));
  EXPECT_STREQ(model.getErrorText().text(), before.text());
}

TEST(QXMParamStructure, RootElements) {
  struct Case {
    const char* name;
    const char* xml;
    bool ok;
    int kindOfFirstChild; // -1: no child
  };
  const Case cases[] = {
      {"plugin properties with a structure inside",
       "<QXMPluginProperties><QXMParametersStructure/></QXMPluginProperties>", true,
       kParametersStructure},
      {"structure as root is a plain node",
       "<QXMParametersStructure><Param/></QXMParametersStructure>", true, kParam},
      {"empty root element", "<QXMParametersStructure/>", true, -1},
      {"other root", "<Other/>", false, -1},
      {"root name compared whole", "<QXMParametersStructureX/>", false, -1},
      {"root name is case-sensitive", "<qxmparametersstructure/>", false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    EXPECT_EQ(ParseDocument(model, c.xml), c.ok);
    if (!c.ok) continue;
    ASSERT_NE(model.getRoot(), nullptr);
    EXPECT_EQ(model.getRoot()->getKind(), kNode);
    if (c.kindOfFirstChild < 0)
      EXPECT_EQ(model.getRoot()->countChildren(), 0);
    else
      EXPECT_EQ(model.getRoot()->childAt(0)->getKind(), c.kindOfFirstChild);
  }
}

namespace {
Node* firstChildOf(QXMParamStructure& model, const std::string& element) {
  if (!ParseDocument(model, "<QXMParametersStructure>" + element + "</QXMParametersStructure>"))
    return nullptr;
  return model.getRoot()->childAt(0);
}
} // namespace

TEST(QXMXmlNodes, ParamAttributes) {
  struct Case {
    const char* name;
    const char* element;
    int typeKind;
    int states;
    float defaultValue;
    const char* shortNames; // joined by "|"
  };
  const Case cases[] = {
      {"no attributes", "<Param/>", Param::kNoType, 0, -1.0f, ""},
      {"switch", "<Param type=\"switch\"/>", Param::kSwitch, 0, -1.0f, ""},
      {"Switch names a value type", "<Param type=\"Switch\"/>", Param::kNamedType, 0, -1.0f, ""},
      {"numbers", "<Param numberOfStates=\"12\" defaultValue=\"-0.5\"/>", Param::kNoType, 12, -0.5f,
       ""},
      {"texts that are no numbers", "<Param numberOfStates=\"many\" defaultValue=\"high\"/>",
       Param::kNoType, 0, -1.0f, ""},
      {"short names by length, ties in order", "<Param shortName=\" Gain , Lvl,,Ga, Vol \"/>",
       Param::kNoType, 0, -1.0f, "Ga|Lvl|Vol|Gain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXMParamStructure model;
    auto* p = static_cast<Param*>(firstChildOf(model, c.element));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getKind(), kParam);
    EXPECT_EQ(p->typeKind, c.typeKind);
    EXPECT_EQ(p->numberOfStates, c.states);
    EXPECT_FLOAT_EQ(p->defaultValue, c.defaultValue);
    std::string joined;
    for (int i = 0; i < p->countShortNames(); ++i)
      joined += (i ? "|" : "") + std::string(p->getShortName(i).text());
    EXPECT_EQ(joined, c.shortNames);
  }
}

TEST(QXMXmlNodes, GroupValues) {
  struct Case {
    const char* name;
    const char* values;
    const char* variables; // name=definition joined by "|"
  };
  const Case cases[] = {
      {"three forms", "a=1, b = 2;z=i+1", "a=1|b=2|z=i+1"},
      {"doubled delimiters", "x=1,,y==2", "x=1|y=2"},
      {"name without value", "a=", ""},
      {"blank value breaks the pair", "a= ,b=1", "b=1"},
      {"chain", "a=b=c", "a=b|b=c"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Group group;
    group.readVariables(c.values);
    std::string joined;
    for (int32 i = 0; i < group.variables.count(); ++i)
      joined += (i ? "|" : "") + std::string(group.variableAt(i)->name.text()) + "=" +
                group.variableAt(i)->value.getString();
    EXPECT_EQ(joined, c.variables);
  }
}

TEST(QXMXmlNodes, EntryValues) {
  struct Case {
    const char* name;
    const char* value;
    float from, to;
    bool closed;
  };
  const Case cases[] = {
      {"half-open range", "[0.25,0.5[", 0.25f, 0.5f, false},
      {"closed range", "0.25,0.5]", 0.25f, 0.5f, true},
      {"single value", "0.7", 0.7f, 0.7f, true},
      // The sign and a leading point were once skipped: "-0.5" read as 0.5, ".5" as 5.
      {"negative value", "-0.5", -0.5f, -0.5f, true},
      {"leading point", ".5", 0.5f, 0.5f, true},
      {"negative range", "[-1,-0.5]", -1.0f, -0.5f, true},
      {"no value keeps unset", "", -1.0f, -1.0f, false},
      {"no digit keeps unset", "[x,y[", -1.0f, -1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueEntry entry;
    entry.readValue(c.value);
    EXPECT_FLOAT_EQ(entry.range.from, c.from);
    EXPECT_FLOAT_EQ(entry.range.to, c.to);
    EXPECT_EQ(entry.range.closed, c.closed);
  }
}

TEST(QXMXmlNodes, ValueTypeDistributesUnsetRanges) {
  QXMParamStructure model;
  auto* node = static_cast<ValueType*>(
      firstChildOf(model,
                   "<ValueType name=\"T\" label=\"L\"><Entry name=\"a\"/><Entry name=\"b\"/><Entry "
                   "name=\"c\"/></ValueType>"));
  ASSERT_NE(node, nullptr);
  QXMValueType* type = node->getValueType();
  ASSERT_EQ(type->countRanges(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(type->rangeAt(i)->from, i / 3.0f);
    EXPECT_FLOAT_EQ(type->rangeAt(i)->to, (i + 1) / 3.0f);
    EXPECT_EQ(type->rangeAt(i)->closed, i == 2);
  }
}

TEST(QXMXmlNodes, CategoryMasks) {
  struct Case {
    const char* names;
    uint64 mask;
  };
  const Case cases[] = {
      {"Delay, EQ;Reverb", 0x4012},
      {"Unknown", 0},
      {"Effect:Shell.Surround-Spacial", 0x40000 | 0x8000 | 0x20000 | 0x10000},
      {"InstrumentSynth,Mastering,Nonsense", 0x200 | 0x400},
      {"delay", 0},
      {"Analyzer;Distortion;Dynamics;Filter;Generator", 0x1 | 0x4 | 0x8 | 0x20 | 0x40},
      {"InstrumentDrum,InstrumentSampler,Modulation,OfflineProcess,Restoration",
       0x80 | 0x100 | 0x800 | 0x1000 | 0x2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    EXPECT_EQ(Category::maskForNames(c.names), c.mask);
  }
  EXPECT_EQ(kCategoryCount, 20);
}

TEST(QXMXmlNodes, DeepNestingIsRefusedNotOverflowed) {
  std::string xml = "<QXMParametersStructure>";
  for (int i = 0; i < 100000; ++i) xml += "<Group>";
  QXMParamStructure model;
  EXPECT_FALSE(ParseDocument(model, xml));
  EXPECT_NE(model.getErrorText().find("Unexpected tag or invalid attributes!"), -1);
  // The user hears what is wrong, not only that a tag was unexpected.
  EXPECT_NE(model.getErrorText().find("nested more than 512 levels deep"), -1);
}

TEST(QXMParamStructure, DocumentFileType) {
  const FFileType& type = GetParamXmlFileType();
  EXPECT_STREQ(type.getName().text(), "QXM Parameter XML");
  EXPECT_EQ(type.getMacType(), FFileType::macTypeFromText("XML "));
  EXPECT_STREQ(type.getExtension().text(), "qxmxml");
  EXPECT_STREQ(type.getUnixExtension().text(), "qxmxml");
}

TEST(QXMXmlNodes, SortedStringOrdersByLengthAndPassesForAString) {
  const SortedString shortName("Vol");
  const CmString longer("Alpha"), sameLength("abc");
  EXPECT_EQ(shortName.compare(&longer), -1);
  EXPECT_EQ(shortName.compare(&sameLength), 0);
  EXPECT_STREQ(shortName.getClassName(), "CmString");
  CmObject* copy = shortName.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->getClassName(), "CmString");
  EXPECT_EQ(dynamic_cast<SortedString*>(copy), nullptr); // a plain string: ordered by text
  EXPECT_NE(copy->compare(&sameLength), 0);
  copy->dropReference();
}
