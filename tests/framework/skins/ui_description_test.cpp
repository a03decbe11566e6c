// The description parser (placement by section, failures with their lines, variants,
// comments), the document's lookups, merging, the written form, size expressions, and the
// template logic (conditions, substitution, loops).
#include "FMemoryStream.h"
#include "FPath.h"
#include "IController.h"
#include "UIDescription.h"
#include "UILogicNodes.h"
#include "UIParser.h"
#include "UIResourceNodes.h"
#include "UITemplateLogic.h"
#include "UIViewNodes.h"
#include "UScheme.h"
#include "UView.h"
#include <gtest/gtest.h>
#include <string>

namespace {
// Outcome of one parse. It owns one reference to the description and drops it when it goes out of
// scope, so pass it by reference: a copy would drop the same reference twice. A test that hands
// the description to another owner must set the pointer to null first, as the merge tests do.
struct Parsed {
  bool ok = false;
  int32 error = 0;
  std::string line;
  UIDescription* description = nullptr;
  ~Parsed() {
    if (description) description->dropReference();
  }
};

// Runs one parse and copies what the parser reports into out before the parser dies with this
// function. The description is taken even after a failed parse, so out.ok decides whether the
// content may be relied on, and the pointer can be null. Taking it with true also evaluates the
// size texts, which is why tests using this helper see finished rectangles.
void parseText(const std::string& text, Parsed& out, UITemplateLogic* logic = nullptr,
               int32 mask = 0xFF) {
  // The parser is given a pointer and a length, so text has to stay alive and unchanged until the
  // parse has ended.
  UIParser parser(text.data(), static_cast<int32>(text.size()));
  parser.setSectionMask(mask);
  out.ok = parser.parse(logic);
  out.error = parser.getError();
  out.line = parser.formatErrorLine().text();
  out.description = parser.takeDescription(true);
}

// Writes the description to memory and returns the bytes as a string, so that two written forms
// can be compared or searched.
std::string written(UIDescription& d) {
  FMemoryStream stream;
  EXPECT_TRUE(d.writeXml(&stream));
  // The length comes from the stream, not from a terminating zero. The fallback to an empty
  // literal is there because constructing a std::string from a null pointer is undefined.
  return std::string(stream.getData() ? stream.getData() : "",
                     static_cast<size_t>(stream.getSize()));
}

// Keeps the skin option word as the test found it.
class SkinOptions {
public:
  // The old word is saved in the initializer list, which runs before the body overwrites the
  // global. The object must be a named local: an unnamed temporary would restore the old word at
  // the end of its own statement.
  explicit SkinOptions(int32 options) : saved_(skinOptions) { skinOptions = options; }
  // Also runs when an ASSERT leaves the test early, so the next test doesn't inherit the changed
  // word.
  ~SkinOptions() { skinOptions = saved_; }

private:
  int32 saved_;
};

TEST(UIParser, PlacesElementsBySection) {
  SkinOptions options(0x1C);
  Parsed p;
  parseText(
      "<skin><header><info name=\"Skin-Name\" value=\"Blue\"/></header>\n"
      "<resources><bitmap name=\"b\" path=\"b.bmp\"/><collection name=\"c\">"
      "<bitmap name=\"c1\" path=\"x\"/></collection></resources>\n"
      "<template name=\"t\" size=\"0,0,10,10\"><view name=\"v\"/></template>\n"
      "<definitions><define name=\"H\" value=\"30\"/></definitions></skin>",
      p);
  // Stops the test on failure, since the description is dereferenced on the next line.
  ASSERT_TRUE(p.ok) << p.error << " " << p.line;
  UIDescription& d = *p.description;
  FString name;
  EXPECT_TRUE(d.getNodeText("Skin-Name", name));
  EXPECT_STREQ(name.text(), "Blue");
  ASSERT_NE(d.findTemplate("t"), nullptr);
  EXPECT_NE(d.findTemplate("t")->findViewNode("v", false), nullptr);
  EXPECT_NE(d.findBitmapNode("b"), nullptr);
  // The collection's bitmap is its child, not a resource of its own.
  EXPECT_EQ(d.findBitmapNode("c1"), nullptr);
  // The define is stored as text and read back as a number: "30" becomes 30.
  int32 h = 0;
  EXPECT_TRUE(d.getDefine("H", h));
  EXPECT_EQ(h, 30);
}

// Three kinds of failure appear in the table: 5 for a known element in a place that doesn't take
// it, 1 for an end tag that doesn't match the open element, and 3 for text that ends while
// elements are still open. The line is that of the offending tag, counted from 1.
TEST(UIParser, FailuresEndTheParseWithTheirLine) {
  struct Case {
    const char* name;
    const char* text;
    int32 error;
    const char* line;
  };
  const Case cases[] = {
      {"bitmap at the top level", "<skin>\n<bitmap name=\"b\" path=\"p\"/></skin>", 5, "Line 2"},
      {"frame in a template", "<template name=\"t\">\n\n<frame/></template>", 5, "Line 3"},
      {"color in resources", "<resources><color name=\"x\"/></resources>", 5, "Line 1"},
      {"mismatched end tag", "<skin>\n<resources></skin>", 1, "Line 2"},
      {"early end", "<skin><resources>", 3, "Line 1"},
      {"bitmap in the scheme", "<scheme>\n<bitmap name=\"b\" path=\"p\"/></scheme>", 5, "Line 2"},
      {"define in scripts", "<scripts><define name=\"H\" value=\"1\"/></scripts>", 5, "Line 1"},
      {"script in definitions", "<definitions><script name=\"s\"/></definitions>", 5, "Line 1"},
      {"view at the top level", "<skin><view name=\"v\"/></skin>", 5, "Line 1"},
      {"frame at the top level", "<frame/>", 5, "Line 1"},
      {"info in resources", "<resources><info name=\"a\" value=\"b\"/></resources>", 5, "Line 1"},
      {"colour in the header", "<header><color name=\"x\"/></header>", 5, "Line 1"},
      {"skin in the header", "<header><skin/></header>", 5, "Line 1"},
      {"variant in the scheme", "<scheme><variant condition=\"1\"/></scheme>", 5, "Line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh result for each case, so whatever a failed parse leaves behind is dropped before the
    // next one starts.
    Parsed p;
    parseText(c.text, p);
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, c.error);
    EXPECT_EQ(p.line, c.line);
  }
}

// Two reasons for dropping an element without failing the parse: its tag is unknown (mystery), or
// it lacks what its type needs (a bitmap without a path, a control without a class). In both cases
// the nested elements go with it instead of moving up to the parent.
TEST(UIParser, UnknownTagsAndInvalidNodesAreDroppedWithTheirContent) {
  Parsed p;
  parseText(
      "<resources><mystery><bitmap name=\"inner\" path=\"p\"/></mystery>"
      "<bitmap name=\"nopath\"><bitmap name=\"child\" path=\"q\"/></bitmap>"
      "<brush name=\"b\"/><bitmap name=\"ok\" path=\"p\"/></resources>"
      "<template name=\"t\"><control name=\"noclass\"/><image name=\"i\"/></template>",
      p);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.description->findBitmapNode("inner"), nullptr);
  EXPECT_EQ(p.description->findBitmapNode("child"), nullptr);
  // The bitmap after the dropped ones is still found, so skipping ends at the right end tag and
  // doesn't swallow the siblings that follow.
  EXPECT_NE(p.description->findBitmapNode("ok"), nullptr);
  // The control and the image are both refused, which leaves the template itself in place but
  // empty.
  EXPECT_EQ(p.description->findTemplate("t")->countChildren(), 0);
}

// Elements the resources accept only under a parent of their own are dropped without one;
// a header takes bitmaps of its own.
TEST(UIParser, OrphanedResourcePartsAreDroppedWithoutError) {
  Parsed p;
  parseText(
      "<resources><area name=\"a\" bitmap=\"m\"/><customitem name=\"i\"/>"
      "<shape name=\"s\"><area name=\"b\" bitmap=\"m\"/><customitem name=\"k\"/></shape>"
      "<customsettings name=\"cs\"><customitem name=\"j\"/></customsettings></resources>"
      "<header><bitmap name=\"logo\" path=\"l.bmp\"/></header>",
      p);
  ASSERT_TRUE(p.ok) << p.error << " " << p.line;
  // Sections are addressed by the type number of their node: 6 is the resources section and,
  // further down, 3 the header. The result can be null, hence the assertion after it.
  FTagNode* resources = p.description->getRoot()->peekSection(6);
  ASSERT_NE(resources, nullptr);
  // Of the four elements directly in the resources, the shape and the custom settings stay; the
  // area "a" and the custom item "i" have no fitting parent there.
  ASSERT_EQ(resources->countChildren(), 2);
  FTagNode* shape = resources->findChild("s", 0, false);
  ASSERT_NE(shape, nullptr);
  // The shape takes its area but not the custom item "k", so being nested isn't enough: the parent
  // has to be of the right type.
  ASSERT_EQ(shape->countChildren(), 1);
  EXPECT_STREQ(shape->childAt(0)->getName().text(), "b");
  FTagNode* settings = resources->findChild("cs", 0, false);
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->countChildren(), 1);
  EXPECT_STREQ(settings->childAt(0)->getName().text(), "j");
  // The search is recursive, which rules out that the dropped elements were attached somewhere
  // deeper in the section.
  EXPECT_EQ(resources->findChild("a", 0, true), nullptr);
  EXPECT_EQ(resources->findChild("i", 0, true), nullptr);
  FTagNode* header = p.description->getRoot()->peekSection(3);
  ASSERT_NE(header, nullptr);
  EXPECT_NE(header->findChild("logo", FBitmapNode::kType, false), nullptr);
}

// Script text is decoded: blanks at line starts go, each line break becomes one line feed,
// references become their characters; text outside scripts is not collected.
TEST(UIParser, ScriptTextIsDecoded) {
  // One script body as it stands in the markup, and the text the script node must hold after
  // decoding.
  struct Case {
    const char* name;
    const char* body;
    const char* text;
  };
  // In the first case the two spaces and the tab after the line feeds disappear, but the single
  // blanks around the operators stay. In the second, CR LF counts as one break and the lone CR as
  // another, so two line feeds result. In the third, decimal 65 is A and hexadecimal 42 is B.
  const Case cases[] = {
      {"indented lines", "y\n  a &lt; b &amp;&amp; c\n\tx", "y\na < b && c\nx"},
      {"CR LF and lone CR", "a\r\nb\rc", "a\nb\nc"},
      {"character references", "&#65;&#x42;&quot;", "AB\""},
      {"blanks inside a line stay", "a  b", "a  b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Parsed p;
    parseText(std::string("<scripts><script name=\"s\">") + c.body + "</script></scripts>", p);
    ASSERT_TRUE(p.ok) << p.error << " " << p.line;
    ASSERT_NE(p.description->findScript("s"), nullptr);
    EXPECT_STREQ(p.description->findScript("s")->getText(), c.text);
  }
}

// The description is taken once; only a taking with resolving evaluates the size texts.
TEST(UIParser, TakingTheDescription) {
  // The width refers to a define, so it can't be read as a plain number and shows whether the
  // expression was evaluated.
  const std::string text =
      "<definitions><define name=\"W\" value=\"40\"/></definitions>"
      "<template name=\"t\" size=\"0,0,def.W,20\"/>";
  for (const bool resolve : {false, true}) {
    SCOPED_TRACE(resolve);
    // A new parser for each pass, because a parser gives its description away once and answers
    // null afterwards.
    UIParser parser(text.data(), static_cast<int32>(text.size()));
    ASSERT_TRUE(parser.parse(nullptr));
    UIDescription* d = parser.takeDescription(resolve);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(parser.takeDescription(true), nullptr);
    FViewNode* t = d->findTemplate("t");
    ASSERT_NE(t, nullptr);
    // Evaluating a size clears its text, so an empty expression means that the rectangle is final.
    // Without resolving, the text is still there for a later evaluation.
    EXPECT_EQ(t->getSizeExpression().isEmpty(), resolve);
    if (resolve) {
      // With left 0 and def.W as 40, the right edge is 40 and so is the width.
      EXPECT_EQ(t->getWidth(), 40);
    }
    // No Parsed object holds this description, so the reference has to be dropped by hand.
    d->dropReference();
  }
}

// Only the header's bit is set in the mask. The resources and templates sections are still made as
// nodes, with nothing in them, so code that looks up a section finds the same structure whatever
// was masked out.
TEST(UIParser, SectionMaskSkipsSectionsButKeepsTheirContainers) {
  Parsed p;
  parseText(
      "<header><info name=\"a\" value=\"1\"/></header>"
      "<resources><bitmap name=\"b\" path=\"p\"/></resources>"
      "<templates><template name=\"t\"/></templates>",
      p, nullptr, UIParser::kHeader);
  ASSERT_TRUE(p.ok);
  FSkinNode* root = p.description->getRoot();
  ASSERT_NE(root->peekSection(6), nullptr);
  EXPECT_EQ(root->peekSection(6)->countChildren(), 0);
  // 34 is the type number of the section that holds the templates.
  ASSERT_NE(root->peekSection(34), nullptr);
  EXPECT_EQ(root->peekSection(34)->countChildren(), 0);
  EXPECT_NE(p.description->findInfo("a"), nullptr);
}

// A template logic with a fixed set of defined names, so that a test can state in one line which
// conditions hold.
class Defined : public UITemplateLogic {
public:
  explicit Defined(std::initializer_list<const char*> names) {
    for (const char* n : names) defineName(n);
  }
};

// Outside templates there is no later building step that could choose, so the logic passed to the
// parse decides at once whether a variant's content is read. With "A" defined, the define "a" is
// kept and "b" is skipped.
TEST(UIParser, VariantsOutsideTemplatesAreDecidedWhileParsing) {
  const std::string text =
      "<definitions><variant condition=\"A\"><define name=\"a\" value=\"1\"/>"
      "</variant><variant condition=\"B\"><define name=\"b\" value=\"2\"/>"
      "</variant><variant condition=\"B\"/><define name=\"c\" value=\"3\"/>"
      "</definitions>";
  // Defines "A" and leaves "B" undefined, so the first variant holds and the other two fail.
  Defined logic{"A"};
  Parsed p;
  parseText(text, p, &logic);
  ASSERT_TRUE(p.ok);
  int32 v = 0;
  EXPECT_TRUE(p.description->getDefine("a", v));
  EXPECT_FALSE(p.description->getDefine("b", v));
  // An empty false variant skips nothing after it.
  EXPECT_TRUE(p.description->getDefine("c", v));
  // Without a logic every variant's content is read.
  Parsed all;
  // The logic argument is left at null here, which is what lets the content of variant "B"
  // through.
  parseText(text, all);
  EXPECT_TRUE(all.description->getDefine("b", v));
}

TEST(UIParser, CommentsBecomeNodesWithTheOption) {
  // Adds the comments bit to the word, giving 0x1E. Comment nodes are made only while this bit is
  // set.
  SkinOptions options(0x1C | kSkinComments);
  Parsed p;
  parseText(
      "<!-- top --><resources><!-- in resources --><bitmap name=\"b\" path=\"p\"/>"
      "</resources>",
      p);
  ASSERT_TRUE(p.ok);
  FSkinNode* root = p.description->getRoot();
  // At least the leading comment and the resources section must be there before children are read
  // by index.
  ASSERT_GE(root->countChildren(), 2);
  // A comment before the first section becomes a child of the root and keeps its place ahead of
  // the resources.
  EXPECT_EQ(root->childAt(0)->getType(), FCommentNode::kType);
  EXPECT_EQ(root->peekSection(6)->childAt(0)->getType(), FCommentNode::kType);
  EXPECT_NE(written(*p.description).find("<!-- in resources -->"), std::string::npos);
}

// A long comment reaches the parser in pieces that join into one node; without a current
// node a comment goes to the scheme in the scheme section, inside a view to that view. An
// empty comment is written as nothing, others trimmed.
TEST(UIParser, CommentPiecesJoinAndCommentsFollowTheirSection) {
  SkinOptions options(0x1C | kSkinComments);
  // Long enough to arrive in more than one piece. A single repeated character is sufficient, since
  // a lost or doubled piece would show in the length.
  const std::string longText(10000, 'x');
  Parsed p;
  parseText("<resources><!--" + longText +
                "--><bitmap name=\"zz\" path=\"p\"/></resources>"
                "<scheme><!-- in scheme --><color name=\"buttonface\" color=\"#102030\"/></scheme>"
                "<templates><template name=\"t\"><view size=\"0,0,5,5\"><!-- in view -->"
                "</view></template></templates><!--   -->",
            p);
  ASSERT_TRUE(p.ok);
  FSkinNode* root = p.description->getRoot();
  FTagNode* resources = root->peekSection(6);
  ASSERT_NE(resources, nullptr);
  // Two children are the joined comment and the bitmap; pieces left unjoined would raise the
  // count.
  ASSERT_EQ(resources->countChildren(), 2);
  EXPECT_EQ(resources->childAt(0)->getType(), FCommentNode::kType);
  // A comment node keeps its text as its name, so the full 10000 characters are counted there.
  EXPECT_EQ(resources->childAt(0)->getName().length(), 10000);
  EXPECT_EQ(resources->childAt(1)->getType(), FBitmapNode::kType);
  FTagNode* scheme = root->peekSection(21);
  ASSERT_NE(scheme, nullptr);
  ASSERT_GE(scheme->countChildren(), 1);
  EXPECT_EQ(scheme->childAt(0)->getType(), FCommentNode::kType);
  // The blanks at both ends are still present in the tree. Trimming happens when the description
  // is written, not when it is parsed.
  EXPECT_STREQ(scheme->childAt(0)->getName().text(), " in scheme ");
  FTemplateNode* t = p.description->findTemplate("t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->countChildren(), 1);
  // The view's one child is the comment, so it was attached to the innermost open view and not to
  // the template around it.
  ASSERT_EQ(t->childAt(0)->countChildren(), 1);
  EXPECT_EQ(t->childAt(0)->childAt(0)->getType(), FCommentNode::kType);
  const std::string text = written(*p.description);
  // The writer puts one blank on each side of the trimmed text. Written untrimmed, " in scheme "
  // would show two blanks after the opening mark, which the last expectation of this test
  // excludes.
  EXPECT_NE(text.find("<!-- in scheme -->"), std::string::npos);
  EXPECT_NE(text.find("<!-- in view -->"), std::string::npos);
  EXPECT_EQ(text.find("<!--  "), std::string::npos) << "trimmed, the empty one left out";
}

// Five resources arrive unsorted and two share the name "m", a cursor and a bitmap, so a lookup by
// name and type must not stop at a name match of the wrong type.
TEST(UIDescription, SortedLookupsTestEqualNamedNeighbours) {
  SkinOptions options(0x1D);
  Parsed p;
  parseText(
      "<resources><cursor name=\"x\" path=\"c\"/><bitmap name=\"a\" path=\"p\"/>"
      "<bitmap name=\"z\" path=\"p\"/><cursor name=\"m\" path=\"c\"/>"
      "<bitmap name=\"m\" path=\"q\"/></resources>",
      p);
  ASSERT_TRUE(p.ok);
  // The name "x" exists, but as a cursor, so the bitmap lookup answers null.
  EXPECT_EQ(p.description->findBitmapNode("x"), nullptr);
  ASSERT_NE(p.description->findBitmapNode("m"), nullptr);
  // Path "q" identifies the bitmap among the two nodes named "m", although the cursor of that name
  // came first.
  EXPECT_STREQ(p.description->findBitmapNode("m")->getPath().text(), "q");
  // Held in name order.
  FTagNode* resources = p.description->getRoot()->peekSection(6);
  EXPECT_STREQ(resources->childAt(0)->getName().text(), "a");
  EXPECT_STREQ(resources->childAt(4)->getName().text(), "z");
}

// Both descriptions have a template "t"; after the merge a lookup must still answer the receiving
// side's one, while the header is brought over from the other side.
TEST(UIDescription, MergeKeepsTheFirstOfEqualNames) {
  SkinOptions options(0x14);
  Parsed a, b;
  parseText("<template name=\"t\" title=\"first\"/>", a);
  parseText(
      "<template name=\"t\" title=\"second\"/><header><info name=\"i\" value=\"v\"/>"
      "</header>",
      b);
  // The merge takes over the other description, so the pointer is cleared directly afterwards to
  // keep b's destructor from dropping it a second time.
  a.description->merge(b.description);
  b.description = nullptr;
  EXPECT_STREQ(a.description->findTemplate("t")->getTitle().text(), "first");
  EXPECT_NE(a.description->findInfo("i"), nullptr);
}

// A merge sorts the other's templates and resources in by name (an equal name after the
// ones there), appends its header and definitions, and deletes its scripts with it.
TEST(UIDescription, MergeSortsTemplatesAndResourcesInAndDropsTheScripts) {
  SkinOptions options(0x1D);
  Parsed a, b;
  parseText(
      "<templates><template name=\"b\"/><template name=\"d\" title=\"first\"/></templates>"
      "<resources><bitmap name=\"m\" path=\"p\"/></resources>",
      a);
  parseText(
      "<templates><template name=\"d\" title=\"second\"/><template name=\"a\"/>"
      "<template name=\"c\"/></templates><resources><bitmap name=\"z\" path=\"p\"/>"
      "<bitmap name=\"b\" path=\"p\"/></resources><scripts><script name=\"s\">x</script>"
      "</scripts>",
      b);
  ASSERT_TRUE(a.ok);
  ASSERT_TRUE(b.ok);
  // Shows that the script was there before the merge; without this the null at the end would prove
  // nothing.
  ASSERT_NE(b.description->findScript("s"), nullptr);
  a.description->merge(b.description);
  b.description = nullptr;
  // Lists a section's children in order as one string. A template's title follows its name without
  // a gap, so that two templates of equal name can be told apart: "dfirst" is the template "d"
  // with the title "first". A section that isn't there gives an empty string.
  auto order = [&](int32 type) {
    std::string names;
    FTagNode* section = a.description->getRoot()->peekSection(type);
    for (int32 i = 0; section && i < section->countChildren(); ++i) {
      names += section->childAt(i)->getName().text();
      if (section->childAt(i)->getType() == FTemplateNode::kType)
        names += static_cast<FTemplateNode*>(section->childAt(i))->getTitle().text();
      names += " ";
    }
    return names;
  };
  // The receiver holds b and d; from the other side come d, a and c. Sorted in, a goes to the
  // front, c between b and d, and the second d behind the first.
  EXPECT_EQ(order(34), "a b c dfirst dsecond ");
  EXPECT_EQ(order(6), "b m z ");
  EXPECT_EQ(a.description->findScript("s"), nullptr);
}

// Joins the paths into one string, a blank after each, and drops the reference the list holds on
// every path. The nodes stay in the list with their old pointers, so a list may be passed here
// once and its values not used afterwards.
std::string pathNames(CmTLinkedList<FPath*>& list) {
  std::string names;
  // The text is copied before the reference is dropped, because the path may be gone after that.
  for (auto* n = list.getHead(); n; n = n->next) {
    names += n->value->getFullPath().text();
    names += " ";
    n->value->dropReference();
  }
  return names;
}

// The header answers its infos and, for a name no info has, the path of its bitmap of that
// name; includes are left out when their condition fails with the defined names alone, and
// translations are taken whatever their condition. Without a header nothing is found and no
// header is made.
TEST(UIDescription, TheHeaderAnswersInfosBitmapPathsIncludesAndTranslations) {
  SkinOptions options(0x1C);
  Parsed p;
  parseText(
      "<header><info name=\"Skin-Name\" value=\"Dark\"/>"
      "<bitmap name=\"Preview-Bitmap\" path=\"preview.bmp\"/>"
      "<include file=\"always.xml\"/><include file=\"\"/>"
      "<include file=\"never.xml\" condition=\"NOPE\"/>"
      "<include file=\"defined.xml\" condition=\"YES\"/>"
      "<translations file=\"de.txt\" condition=\"NOPE\"/><translations file=\"\"/></header>",
      p);
  ASSERT_TRUE(p.ok) << p.error << " " << p.line;
  UIDescription& d = *p.description;
  FString text;
  EXPECT_TRUE(d.getNodeText("Skin-Name", text));
  EXPECT_STREQ(text.text(), "Dark");
  // No info has this name, so the answer comes from the bitmap's path.
  EXPECT_TRUE(d.getNodeText("Preview-Bitmap", text));
  EXPECT_STREQ(text.text(), "preview.bmp");
  EXPECT_FALSE(d.getNodeText("Missing", text));
  // The fallback to a bitmap belongs to the text lookup alone; the search for an info node doesn't
  // pretend that there is one.
  EXPECT_EQ(d.findInfo("Preview-Bitmap"), nullptr);

  Defined logic{"YES"};
  CmTLinkedList<FPath*> includes;
  // Of four includes two remain: one has no condition and one tests the defined "YES". The empty
  // file name is passed over, and "NOPE" isn't defined.
  EXPECT_EQ(d.collectIncludes(includes, &logic), 2);
  EXPECT_EQ(pathNames(includes), "always.xml defined.xml ");
  CmTLinkedList<FPath*> translations;
  // No logic is passed here, so a condition has nothing to be tested against. The entry with an
  // empty file name is still left out, which leaves one.
  EXPECT_EQ(d.collectTranslations(translations), 1);
  EXPECT_EQ(pathNames(translations), "de.txt ");

  // setInfo changes an info; a new one only with the create flag.
  EXPECT_TRUE(d.setInfo("Skin-Name", "Light", false));
  EXPECT_STREQ(d.findInfo("Skin-Name")->getValue().text(), "Light");
  // Without the flag an unknown name is refused and the header is unchanged, as the null lookup
  // after it shows.
  EXPECT_FALSE(d.setInfo("Author", "Me", false));
  EXPECT_EQ(d.findInfo("Author"), nullptr);
  EXPECT_TRUE(d.setInfo("Author", "Me", true));
  ASSERT_NE(d.findInfo("Author"), nullptr);
  EXPECT_STREQ(d.findInfo("Author")->getValue().text(), "Me");

  // An empty description has no header: nothing is found, and looking makes none.
  UIDescription empty;
  EXPECT_FALSE(empty.getNodeText("Skin-Name", text));
  EXPECT_EQ(empty.findInfo("Skin-Name"), nullptr);
  EXPECT_EQ(empty.getPreviewBitmap(), nullptr);
  CmTLinkedList<FPath*> none;
  EXPECT_EQ(empty.collectIncludes(none, &logic), 0);
  // Checked after the lookups above and before setInfo, which is the first call here that may add
  // a section.
  EXPECT_EQ(empty.getRoot()->countChildren(), 0);
  EXPECT_TRUE(empty.setInfo("Skin-Name", "New", true)) << "the create flag makes the header";
  EXPECT_EQ(empty.getRoot()->countChildren(), 1);
  EXPECT_TRUE(empty.getNodeText("Skin-Name", text));
  EXPECT_STREQ(text.text(), "New");
}

// Scheme colours by name: a colour that is not there is made and appended; the scheme
// counts as present only with children. A header or scheme set on the root replaces the
// one there.
TEST(UIDescription, SchemeColoursAreSetByNameAndSectionsAreReplaced) {
  SkinOptions options(0x1C);
  // A description built without a parse, so it starts with no sections and the scheme must come
  // from the setters.
  UIDescription d;
  EXPECT_FALSE(d.hasScheme());
  UColor c;
  EXPECT_FALSE(d.getSchemeColor("focus", c));
  EXPECT_TRUE(d.setSchemeColor("focus", UColor(0x102030)));
  EXPECT_TRUE(d.setSchemeColor("select", UColor(0x405060)));
  // The second call for "focus" has to change the existing colour. If it appended another one, the
  // count below would be 3 and the lookup could still answer the old value.
  EXPECT_TRUE(d.setSchemeColor("focus", UColor(0x708090)));
  EXPECT_TRUE(d.hasScheme());
  ASSERT_TRUE(d.getSchemeColor("focus", c));
  EXPECT_EQ(c.getRGB(), 0x708090u);
  FTagNode* scheme = d.getRoot()->peekSection(21);
  ASSERT_NE(scheme, nullptr);
  ASSERT_EQ(scheme->countChildren(), 2);
  // "select" at index 1 shows that changing "focus" left it in its first place.
  EXPECT_STREQ(scheme->childAt(1)->getName().text(), "select");

  // A new scheme section takes the old one's place: the old colours are gone.
  auto* replacement = new FSchemeNode;
  ASSERT_TRUE(d.getRoot()->setScheme(replacement));
  EXPECT_EQ(d.getRoot()->peekSection(21), replacement);
  // Still one child: the new section stands in place of the old one and not next to it.
  EXPECT_EQ(d.getRoot()->countChildren(), 1);
  // The replacement section exists but has no children, which counts as having no scheme.
  EXPECT_FALSE(d.hasScheme());
  EXPECT_FALSE(d.getSchemeColor("focus", c));
  auto* header = new FHeaderNode;
  ASSERT_TRUE(d.getRoot()->setHeader(header));
  EXPECT_EQ(d.getRoot()->getHeader(), header);
  // The header comes in addition to the scheme, since setting a section replaces only one of its
  // own kind.
  EXPECT_EQ(d.getRoot()->countChildren(), 2);
}

TEST(UIDescription, SchemeSectionAppliesToTheApplicationScheme) {
  SkinOptions options(0x1D);
  UScheme* scheme = new UScheme;
  // The default keeps a reference of its own, so the test can drop its reference at once and still
  // use the pointer until the globals are released at the end.
  UScheme::setDefault(scheme);
  scheme->dropReference();
  Parsed p;
  parseText(
      "<scheme><color name=\"focus\" value=\"#102030\"/><color name=\"ledglow\" "
      "value=\"#405060\"/><size name=\"margin\" value=\"5\"/></scheme>",
      p);
  ASSERT_TRUE(p.ok);
  // Parsing alone has changed the application scheme; no separate call applies the section. Index
  // 24 is the entry for "focus", and the pen of the same index follows the colour.
  EXPECT_EQ(scheme->getColor(24).getRGB(), 0x102030);
  EXPECT_EQ(scheme->getPen(24).color.getRGB(), 0x102030);
  UColor c;
  // "focus" belongs to the indexed colours and isn't found by name among the scheme's extra
  // colours, whereas "ledglow" has no index and is kept there.
  EXPECT_FALSE(scheme->lookupColor("focus", c));
  ASSERT_TRUE(scheme->lookupColor("ledglow", c));
  EXPECT_EQ(c.getRGB(), 0x405060);
  EXPECT_EQ(scheme->getMetric(0), 5);
  EXPECT_TRUE(scheme->isCustomised());
  ASSERT_TRUE(p.description->getSchemeColor("focus", c));
  // Storing works in the opposite direction, from the application scheme into the description's
  // section.
  EXPECT_TRUE(p.description->storeScheme(scheme));
  FTagNode* section = p.description->getRoot()->peekSection(21);
  // The section held three entries before. The exact sum of colours, metrics and fonts shows that
  // storing doesn't leave old entries standing beside the new ones.
  EXPECT_EQ(section->countChildren(),
            UScheme::kColorCount + UScheme::kMetricCount + UScheme::kFontCount);
  // Releases the default scheme set above, so the pointer must not be used after this.
  UScheme::releaseGlobals();
}

// The written text isn't compared with the source, because writing normalises it: empty attributes
// and the templates container disappear. The test is that a second round of reading and writing
// changes nothing more.
TEST(UIDescription, WrittenFormReadsBackToTheSameText) {
  SkinOptions options(0x1C);
  const std::string text =
      "<header><info name=\"Skin-Name\" value=\"A &amp; B\"/></header>"
      "<resources><filmstrip name=\"f\" path=\"f.bmp\" framecount=\"4\"/></resources>"
      "<templates><template name=\"t\" title=\"&lt;T&gt;\" style=\"dialogstyle|sizable\">"
      "<rowcol name=\"r\" style=\"vertical\" spacing=\"1,2,3,4\"><text name=\"x\" "
      "size=\"0,0,*,20\" style=\"border|led\"/></rowcol></template></templates>"
      "<scripts><script name=\"s\">\n a &lt; b &amp;&amp; c\n</script></scripts>";
  Parsed first;
  parseText(text, first);
  ASSERT_TRUE(first.ok) << first.error << " " << first.line;
  const std::string once = written(*first.description);
  EXPECT_EQ(once.find("name=\"\""), std::string::npos);  // empty attributes are left out
  EXPECT_EQ(once.find("<templates"), std::string::npos); // templates stand at the top level
  Parsed second;
  parseText(once, second);
  // Prints the written text as well, since it is what the second parse failed on.
  ASSERT_TRUE(second.ok) << second.error << " " << second.line << "\n" << once;
  EXPECT_EQ(written(*second.description), once);
  // Decoded text must survive the round: if the writer left "<" or "&" unescaped, the second parse
  // would fail or give another script.
  const std::string script = first.description->findScript("s")->getText();
  EXPECT_NE(script.find("a < b && c"), std::string::npos);
  EXPECT_EQ(second.description->findScript("s")->getText(), script);
}

TEST(UISizeExpression, Figures) {
  SkinOptions options(0x1C);
  UScheme* scheme = new UScheme;
  UScheme::setDefault(scheme);
  scheme->dropReference();
  // Fixed here so that the expected figures don't depend on the scheme's built-in value.
  scheme->setMetric(UScheme::metricIndexOf("buttonwidth"), 5);
  // A size text and the rectangle it must give. The text holds left, top, width and height, while
  // the rectangle holds edges, so right is left plus width and bottom is top plus height.
  struct Case {
    const char* size;
    URect expected;
  };
  // First case: 5*2 is a width of 10, so right is 20, and a height of 30 from top 20 gives 50.
  // Operators run from left to right without precedence, so 2+3*4 is 20. An empty part doesn't
  // keep its place: in "5,,7" the 7 becomes the top. Names under the failed variant or unknown
  // ones count as 0. Dividing by zero leaves the 1, 9/2 is cut to 4, and the product that
  // overflows stays at the largest int32.
  const Case cases[] = {
      {"10,20,scheme.buttonwidth*2,def.H", URect(10, 20, 20, 50)},
      {"2+3*4,10*-2,-2+3,0", URect(20, 20, 18, 20)},
      {"5,,7", URect(5, 7, 5, 7)},
      {"0,0,other.width+1,other.right", URect(0, 0, 31, 40)},
      {"0,0,hidden.width,unknown.height", URect(0, 0, 0, 0)},
      {"0,0,1/0,9/2", URect(0, 0, 1, 4)},
      {"0,0,2147483647*2,1", URect(0, 0, 2147483647, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The node "me" is measured against "other", which starts at 10 and is 30 wide, so its right
    // edge is 40. "other.width+1" therefore gives 31 and "other.right" gives 40.
    const std::string text = std::string(
                                 "<definitions><define name=\"H\" value=\"30\"/>"
                                 "</definitions><template name=\"t\">"
                                 "<view name=\"other\" size=\"10,0,30,40\"/>"
                                 "<variant condition=\"NO\"><view name=\"hidden\" "
                                 "size=\"0,0,9,9\"/></variant><view name=\"me\" size=\"") +
                             c.size + "\"/></template>";
    Parsed p;
    parseText(text, p);
    ASSERT_TRUE(p.ok);
    FViewNode* me = p.description->findTemplate("t")->findViewNode("me", false);
    ASSERT_NE(me, nullptr);
    // An empty expression shows that the text was evaluated while the description was taken, so
    // the rectangle below is the result and not a default.
    EXPECT_TRUE(me->getSizeExpression().isEmpty());
    const URect r = me->getRect();
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
  UScheme::releaseGlobals();
}

// Each view's width is the other's plus one, which has no solution. Evaluation has to come to an
// end and leave both with some positive width; the exact figure depends on the depth limit and is
// deliberately not tested.
TEST(UISizeExpression, MutualReferencesEndAtTheDepthLimit) {
  Parsed p;
  parseText(
      "<template name=\"t\"><view name=\"a\" size=\"0,0,b.width+1,1\"/>"
      "<view name=\"b\" size=\"0,0,a.width+1,1\"/></template>",
      p);
  ASSERT_TRUE(p.ok);
  FViewNode* a = p.description->findTemplate("t")->findViewNode("a", false);
  FViewNode* b = p.description->findTemplate("t")->findViewNode("b", false);
  EXPECT_GT(a->getWidth(), 0);
  EXPECT_GT(b->getWidth(), 0);
}

// A custom view resolves its spacing with the template, but its own size only when another
// node's expression refers to it.
TEST(UISizeExpression, ACustomViewsSizeWaitsUntilAnotherNodeRefersToIt) {
  Parsed p;
  parseText(
      "<template name=\"t\"><customview name=\"c\" size=\"0,0,3+4,5\" "
      "spacing=\"1+1,2,3,4\"/></template><template name=\"u\"><customview name=\"d\" "
      "size=\"0,0,3+4,5\"/><view name=\"v\" size=\"0,0,d.width,1\"/></template>",
      p);
  ASSERT_TRUE(p.ok);
  // The cast relies on "c" being a customview element; the lookup itself returns the general view
  // node. A null result passes through the cast unchanged and is caught by the assertion.
  auto* c =
      static_cast<FCustomViewNode*>(p.description->findTemplate("t")->findViewNode("c", false));
  ASSERT_NE(c, nullptr);
  // No other node refers to "c", so its size is still text.
  EXPECT_FALSE(c->getSizeExpression().isEmpty());
  EXPECT_TRUE(c->getSpacingExpression().isEmpty());
  // The four spacing figures are split into two points: the first pair, 1+1 and 2, is the spacing,
  // and the second pair, 3 and 4, the spacing size.
  EXPECT_EQ(c->getSpacing(), UPoint(2, 2));
  EXPECT_EQ(c->getSpacingSize(), UPoint(3, 4));
  FTemplateNode* u = p.description->findTemplate("u");
  FViewNode* d = u->findViewNode("d", false);
  FViewNode* v = u->findViewNode("v", false);
  ASSERT_NE(d, nullptr);
  ASSERT_NE(v, nullptr);
  // The reference "d.width" in the view "v" made "d" evaluate its own size first: 3+4 is 7, which
  // "v" then takes over as its width.
  EXPECT_TRUE(d->getSizeExpression().isEmpty());
  EXPECT_EQ(d->getWidth(), 7);
  EXPECT_EQ(v->getWidth(), 7);
}

// The "property" children of a node, by index and by name.
TEST(TagNodeTree, PropertiesAreTheDirectPropertyChildren) {
  Parsed p;
  parseText(
      "<template name=\"t\"><view name=\"v\" size=\"0,0,1,1\"><property name=\"a\" "
      "value=\"1\"/><view name=\"w\" size=\"0,0,1,1\"><property name=\"deep\" "
      "value=\"x\"/></view><property name=\"b\" value=\"2\"/></view></template>",
      p);
  ASSERT_TRUE(p.ok);
  FViewNode* v = p.description->findTemplate("t")->findViewNode("v", false);
  ASSERT_NE(v, nullptr);
  // The view has three children, but the nested view "w" isn't a property and its own property
  // "deep" isn't counted here.
  EXPECT_EQ(v->countProperties(), 2);
  EXPECT_STREQ(v->propertyName(0), "a");
  EXPECT_STREQ(v->propertyValue(0), "1");
  // The index runs over the properties alone: "b" is the third child but the second property.
  EXPECT_STREQ(v->propertyName(1), "b");
  EXPECT_STREQ(v->propertyValue(1), "2");
  // An index past the end or below zero gives null instead of reading outside the children.
  EXPECT_EQ(v->propertyName(2), nullptr);
  EXPECT_EQ(v->propertyValue(-1), nullptr);
  EXPECT_STREQ(v->findProperty("b"), "2");
  EXPECT_EQ(v->findProperty("deep"), nullptr);
  EXPECT_EQ(v->findProperty("z"), nullptr);
}

// A controller that confirms the single condition "Ctl" and offers no values, so a true result for
// that name can only have come from asking the controller.
class Conditions : public IController {
public:
  UValue* getValue(const char*) override { return nullptr; }
  bool testCondition(const char* name) override { return std::string(name) == "Ctl"; }
};

TEST(UITemplateLogic, Conditions) {
  // "B" and "Z" hold; "A", "X" and "Y" don't.
  Defined logic{"B", "Z"};
  Conditions controller;
  struct Case {
    const char* condition;
    bool expected;
  };
  // "X AND Y OR Z" is false up to the OR, and then Z makes it true. Two NOTs cancel each other. An
  // operator without a right side leaves the result so far, so "B AND" is as true as "B". Tabs and
  // line feeds separate words like blanks, an empty condition is false, and the comparison of
  // names respects case, so "b" isn't "B".
  const Case cases[] = {{"NOT A", true},      {"A OR B", true},    {"X AND Y OR Z", true},
                        {"NOT NOT A", false}, {"NOT NOT B", true}, {"", false},
                        {"B AND", true},      {"B\tAND\nZ", true}, {"Ctl", true},
                        {"b", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    EXPECT_EQ(logic.evaluateCondition(c.condition, &controller), c.expected);
  }
  // "Ctl" isn't a defined name, so without a controller nothing confirms it.
  EXPECT_FALSE(logic.evaluateCondition("Ctl", nullptr));
}

TEST(UITemplateLogic, SubstitutionReplacesTheFirstOccurrence) {
  UITemplateLogic logic;
  // With no variable pushed the text comes back as it was.
  EXPECT_STREQ(logic.substituteVariables("i_i"), "i_i");
  // The variables live on the stack and the logic is given their addresses, so each must be popped
  // before it goes out of scope.
  UIWizardVariable variable("i", 7);
  ASSERT_TRUE(logic.pushVariable(&variable));
  EXPECT_STREQ(logic.substituteVariables("i_i"), "7_i");
  // The counter is a 64-bit integer; the innermost variable is substituted first.
  UIWizardVariable wide("i", 5000000000LL);
  ASSERT_TRUE(logic.pushVariable(&wide));
  // The inner variable replaces the first "i", giving "5000000000_i"; the outer one then finds the
  // remaining "i" and puts 7 there. The value is beyond the int32 range, so a narrower counter
  // would show.
  EXPECT_STREQ(logic.substituteVariables("i_i"), "5000000000_7");
  logic.popVariable();
  EXPECT_TRUE(variable.isTypeOf("UIWizardVariable"));
  logic.popVariable();
}

// Builds one view per pass, named by nothing: the loop's moves are what is tested.
class LoopBuilder : public UITemplateLogic {
public:
  void buildChildren(UView* parent, const FTagNode&, IController*) override {
    // Reads the loop's current value through substitution, as a template's content would see it.
    // Only the first character is used, so the ranges in the test have to stay within 0 to 9.
    values.push_back(substituteVariables("i")[0] - '0');
    // Every view starts at the same place; any difference in the final tops comes from the loop's
    // offset.
    parent->addView(new UView(URect(0, 0, 10, 10), nullptr));
  }
  std::vector<int32> values;
};

TEST(UITemplateLogic, LoopsStepOffsetAndFail) {
  struct Case {
    const char* name;
    const char* range;
    const char* style;
    std::vector<int32> values;
    std::vector<int32> tops;
  };
  // The range runs downwards when its first figure is the larger one. Each pass moves by 20. In
  // "0,3" the pass for 1 fails: failspace keeps its gap, so 2 lands at 40 and 3 at 60; failskip
  // closes the gap, so they land at 20 and 40; with neither style the loop ends there and leaves
  // the view for 0.
  const Case cases[] = {
      {"downwards", "3,1", "", {3, 2, 1}, {0, 20, 40}},
      {"one pass", "2,2", "", {2}, {0}},
      {"failspace", "0,3", "failspace", {0, 2, 3}, {0, 40, 60}},
      {"failskip", "0,3", "failskip", {0, 2, 3}, {0, 20, 40}},
      {"neither", "0,3", "", {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The condition is added for the range "0,3" only, so the first two cases test stepping
    // without any failure.
    const bool conditioned = std::string(c.range) == "0,3";
    const std::string text = std::string("<template name=\"t\"><for variable=\"i\" range=\"") +
                             c.range + "\" offset=\"0,20\" style=\"" + c.style + "\"" +
                             (conditioned ? " condition=\"NOT iX\"" : "") + "/></template>";
    Parsed p;
    parseText(text, p);
    ASSERT_TRUE(p.ok);
    // The loop is the template's single child, which makes index 0 and the cast valid.
    auto* loop = static_cast<FForLoopNode*>(p.description->findTemplate("t")->childAt(0));
    LoopBuilder builder;
    // The condition is false for the value 1 only ("iX" becomes "1X").
    builder.defineName("1X");
    UView parent(URect(0, 0, 100, 100), nullptr);
    ASSERT_TRUE(builder.buildLoop(&parent, *loop, nullptr));
    EXPECT_EQ(builder.values, c.values);
    ASSERT_EQ(parent.countSubviews(), static_cast<int32>(c.tops.size()));
    for (int32 i = 0; i < parent.countSubviews(); ++i)
      EXPECT_EQ(parent.getSubview(i)->getFrame().top, c.tops[static_cast<size_t>(i)]);
    // The loop pushes its variable itself and must pop it again, also when a failed condition ends
    // it early.
    EXPECT_EQ(builder.countVariables(), 0);
  }
}

TEST(UIDescription, SkinPathsStayInsideTheirFileSystem) {
  struct Case {
    const char* path;
    bool safe;
  };
  // Accepted are relative paths with either separator. Refused are an empty path, one that starts
  // at a root or names a drive, and one with ".." as a component, even further in: "sub/../../a"
  // goes down once and up twice. Dots inside a name, as in "a..b", are no component of their own.
  const Case cases[] = {{"a.bmp", true},        {"sub\\a.bmp", true},   {"sub/a.bmp", true},
                        {"..\\a.bmp", false},   {"sub/../../a", false}, {"\\etc\\passwd", false},
                        {"/etc/passwd", false}, {"C:\\a.bmp", false},   {"", false},
                        {"..", false},          {"a..b", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(UIDescription::isSafePath(c.path), c.safe);
  }
}

// The tree operations of a node: placing, finding and taking out children.
TEST(TagNodeTree, PlacingFindingAndTakingOutChildren) {
  // The option word starts with every bit but the comments one.
  EXPECT_EQ(skinOptions, 0x1D);
  // Together the five options fill the bits 0x1F; without the comments bit, 0x02, that leaves the
  // 0x1D expected above.
  EXPECT_EQ(kSkinApplyScheme | kSkinComments | kSkinIncludes | kSkinSorted | kSkinTranslate, 0x1F);
  EXPECT_EQ(kSkinComments, 0x02);
  // The sorted insertion below is tested with this option set, so the test stops here if the word
  // has been left changed.
  ASSERT_TRUE(skinOptions & kSkinSorted);
  FTagNode root("root");
  auto* b1 = new FColorNode("b");
  auto* a = new FSizeNode("a", 1);
  auto* b2 = new FSizeNode("b", 2);
  auto* c = new FColorNode("c");
  // The nodes have different types, so they are cast to the common base to form one list. They
  // arrive as b, a, b, c, which puts the second "b" behind the first one already placed.
  for (FTagNode* n : {static_cast<FTagNode*>(b1), static_cast<FTagNode*>(a),
                      static_cast<FTagNode*>(b2), static_cast<FTagNode*>(c)})
    ASSERT_TRUE(root.addChildSorted(n));
  // Sorted by name, equal names in their arrival order.
  const FTagNode* sorted[] = {a, b1, b2, c};
  ASSERT_EQ(root.countChildren(), 4);
  for (int32 i = 0; i < 4; ++i) {
    EXPECT_EQ(root.childAt(i), sorted[i]) << i;
    EXPECT_EQ(root.indexOfChild(sorted[i]), i);
    EXPECT_EQ(sorted[i]->getParent(), &root);
  }
  FTagNode stranger("b");
  // A node with an equal name that was never added isn't found, so the index goes by identity and
  // not by name.
  EXPECT_EQ(root.indexOfChild(&stranger), -1);
  EXPECT_EQ(root.indexOfChild(nullptr), -1);

  // Indexes out of range are clamped to the ends.
  auto* first = new FTagNode("first");
  auto* last = new FTagNode("last");
  // -5 is taken as the front and 99 as the end, so both calls succeed.
  ASSERT_TRUE(root.insertChild(first, -5));
  ASSERT_TRUE(root.insertChild(last, 99));
  EXPECT_EQ(root.childAt(0), first);
  EXPECT_EQ(root.childAt(root.countChildren() - 1), last);

  // A grandchild: ancestors exclude the node itself, the root is the topmost one.
  auto* inner = new FColorNode("inner");
  auto* deep = new FColorNode("deep");
  ASSERT_TRUE(first->addChild(inner));
  ASSERT_TRUE(inner->addChild(deep));
  EXPECT_EQ(deep->getRoot(), &root);
  EXPECT_EQ(root.getRoot(), &root);
  EXPECT_EQ(deep->findAncestor(FColorNode::kType), inner);
  // The parent of "inner" is a plain tag node, and the node's own matching type doesn't count.
  EXPECT_EQ(inner->findAncestor(FColorNode::kType), nullptr);
  EXPECT_TRUE(root.isAncestorOf(deep));
  EXPECT_TRUE(inner->isAncestorOf(deep));
  EXPECT_FALSE(deep->isAncestorOf(deep));
  EXPECT_FALSE(deep->isAncestorOf(inner));

  // The first match in order; a type narrows it; only the recursive search goes down.
  EXPECT_EQ(root.findChild("b", 0, false), b1);
  // Type 0 in the line above means no restriction and gives the first "b"; asking for a size node
  // passes over it to the second.
  EXPECT_EQ(root.findChild("b", FSizeNode::kType, false), b2);
  EXPECT_EQ(root.findChild("deep", 0, false), nullptr);
  EXPECT_EQ(root.findChild("deep", 0, true), deep);
  // The name matches deep in the tree but the type doesn't, so the recursive search ends without a
  // result.
  EXPECT_EQ(root.findChild("deep", FSizeNode::kType, true), nullptr);
  EXPECT_EQ(root.findChild("B", 0, true), nullptr);

  // Taking children out leaves them whole and parentless; the caller owns them.
  EXPECT_EQ(root.removeChildrenOfType(FSizeNode::kType), 2);
  // Six children stood there, the four sorted ones and the two placed at the ends; without the two
  // size nodes four remain.
  EXPECT_EQ(root.countChildren(), 4);
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(b2->getParent(), nullptr);
  EXPECT_EQ(root.findChild("b", FSizeNode::kType, true), nullptr);
  EXPECT_EQ(root.removeChildrenOfType(FSizeNode::kType), 0);
  EXPECT_TRUE(root.removeChild(c));
  // The second attempt fails because "c" is no longer a child, so removing twice does no harm.
  EXPECT_FALSE(root.removeChild(c));
  EXPECT_EQ(c->getParent(), nullptr);
  EXPECT_STREQ(a->getName().text(), "a");
  // These three left the tree and belong to the test now. The nodes still attached to the root
  // must not be deleted here.
  delete a;
  delete b2;
  delete c;
}

// Lookups over children kept in name order test the equal-named neighbours, the front ones
// first; a node prints itself as a one-line empty element of its non-empty attributes.
TEST(TagNodeTree, SortedLookupTestsEqualNamedNeighboursAndNodesPrintThemselves) {
  FTagNode root("root");
  auto* a = new FColorNode("a");
  auto* front = new FColorNode("k");
  auto* middle = new FSizeNode("k", 7);
  auto* back = new FColorNode("k");
  auto* z = new FColorNode("z");
  // The nodes are appended in an order that is already sorted, which the sorted lookup needs: it
  // would miss names in an unsorted row.
  for (FTagNode* n :
       {static_cast<FTagNode*>(a), static_cast<FTagNode*>(front), static_cast<FTagNode*>(middle),
        static_cast<FTagNode*>(back), static_cast<FTagNode*>(z)})
    ASSERT_TRUE(root.addChild(n));
  // With three nodes named "k" and no type asked for, the answer is the one in the middle of the
  // five children, not the first of the equal names.
  EXPECT_EQ(root.findChildSorted("k", 0), middle);
  EXPECT_EQ(root.findChildSorted("k", FSizeNode::kType), middle);
  // The middle node has the wrong type, so its neighbours are tested; both others would fit, and
  // the one in front wins.
  EXPECT_EQ(root.findChildSorted("k", FColorNode::kType), front);
  EXPECT_EQ(root.findChildSorted("k", FFontNode::kType), nullptr);
  EXPECT_EQ(root.findChildSorted("m", 0), nullptr);
  EXPECT_EQ(root.findChildSorted("z", FColorNode::kType), z);
  // The name is there but belongs to a colour node, and no neighbour shares it, so nothing is
  // found.
  EXPECT_EQ(root.findChildSorted("a", FSizeNode::kType), nullptr);
  EXPECT_EQ(root.findNode("k", FColorNode::kType), front);

  FString text;
  middle->toText(text);
  // The node has no data yet, so that attribute is left out instead of being printed empty.
  EXPECT_STREQ(text.text(), "<size name=\"k\" value=\"7\"/>");
  middle->setData("a<b");
  middle->toText(text);
  // The string is replaced and not appended to. The "<" in the data appears as it is, so this
  // one-line form isn't escaped for reading back.
  EXPECT_STREQ(text.text(), "<size name=\"k\" data=\"a<b\" value=\"7\"/>");
}
} // namespace
