// The scheme's font and metric tables, its filling from a skin's scheme nodes and from a
// colour theme, its export into nodes, copies, and the standard controls it makes.
#include "CmLinkedList.h"
#include "FClassRegistry.h"
#include "UIResourceNodes.h"
#include "UScheme.h"
#include "UScrollBar.h"
#include "USlider.h"
#include "UView.h"
#include <gtest/gtest.h>
#include <memory>

namespace {
TEST(SchemeTables, FontAndMetricDefaults) {
  UScheme scheme;
  ASSERT_TRUE(scheme.resetToDefaults());
  struct Font {
    const char* name;
    const char* face;
    int32 size;
    int16 style;
  };
  // The single-byte sizes: the test machine's language is not a double-byte one.
  const Font fonts[] = {{"message", "MS Sans Serif", 12, 0},
                        {"smalllabel", "Arial", 11, 0},
                        {"tinylabel", "Arial", 9, 0},
                        {"data", "Arial", 12, 1},
                        {"largedata", "Arial", 16, 1},
                        {"monospaced", "Courier New", 12, 1},
                        {"smallmonospaced", "Courier New", 10, 1},
                        {"column", "MS Sans Serif", 11, 0},
                        {"smallsongpos", "Marnovask", 11, 0}};
  for (const Font& f : fonts) {
    SCOPED_TRACE(f.name);
    // The index is found by name and then turned back into a name, so both directions of the table
    // are checked. A missing name gives -1, which must stop the test before it is used as an
    // index.
    const int32 i = UScheme::fontIndexOf(f.name);
    ASSERT_GE(i, 0);
    EXPECT_STREQ(UScheme::fontNameAt(i), f.name);
    EXPECT_STREQ(scheme.getFont(i).getFaceName(), f.face);
    EXPECT_EQ(scheme.getFont(i).getSize(), f.size);
    EXPECT_EQ(scheme.getFont(i).getStyle(), f.style);
    EXPECT_EQ(scheme.getFont(i).getColor().getRGB(), 0x000000);
  }
  EXPECT_EQ(UScheme::fontIndexOf("songpos"), 12);
  // Names are matched with their letter case: "label" is in the table, "Label" is not.
  EXPECT_EQ(UScheme::fontIndexOf("Label"), -1);
  // The position in this list is the metric's index. The -1 at index 6, "scrollbarwidth", is no
  // expected value but marks the one metric that depends on the platform.
  const int32 metrics[] = {8, 22, 80, 20, 80, 2, -1, 16, 20, 20, 2, 2, 20, 50, 2};
  const char* names[] = {
      "margin",          "buttonheight",   "buttonwidth",   "datafieldheight",   "datafieldwidth",
      "datafieldborder", "scrollbarwidth", "listrowheight", "radiobuttonheight", "checkboxheight",
      "texteditframe",   "listboxframe",   "tabheight",     "tabwidth",          "taboverlap"};
  for (int32 i = 0; i < UScheme::kMetricCount; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(UScheme::metricIndexOf(names[i]), i);
    EXPECT_STREQ(UScheme::metricNameAt(i), names[i]);
    // Skips the value check for the marked entry; its name and index have been checked all the
    // same.
    if (metrics[i] >= 0) {
      EXPECT_EQ(scheme.getMetric(i), metrics[i]);
    }
  }
  // A new scheme has the table's 18; the defaults take the platform's scroll-bar width.
  EXPECT_EQ(UScheme().getMetric(6), 18);
  EXPECT_GT(scheme.getMetric(6), 0);
}

// The whole colour and font tables by index, and the fields a new scheme starts with.
TEST(SchemeTables, WholeTablesByIndex) {
  // The order is what this list pins down, because colours are reached by position. The tests
  // below rely on 7 for "frametop", 24 for "focus" and 30 for "listselect".
  const char* colors[UScheme::kColorCount] = {"buttonface",
                                              "buttonhilight",
                                              "buttontop",
                                              "buttonbottom",
                                              "buttontop2",
                                              "buttonbottom2",
                                              "frame",
                                              "frametop",
                                              "framebottom",
                                              "frame2",
                                              "frametop2",
                                              "framebottom2",
                                              "datafieldback",
                                              "datafieldfore",
                                              "datafieldforeinactive",
                                              "datafieldtop",
                                              "datafieldbottom",
                                              "windowback",
                                              "dialogback",
                                              "panelback",
                                              "labelcolor",
                                              "labelcolorinactive",
                                              "workarea",
                                              "multipane",
                                              "focus",
                                              "select",
                                              "text",
                                              "textselect",
                                              "listback",
                                              "listfore",
                                              "listselect",
                                              "listselecttext",
                                              "tooltipback",
                                              "tooltipfore",
                                              "menuback",
                                              "hyperlink",
                                              "preferenceheader",
                                              "sortmarker",
                                              "datafieldledback"};
  for (int32 i = 0; i < UScheme::kColorCount; ++i) {
    SCOPED_TRACE(colors[i]);
    EXPECT_EQ(UScheme::colorIndexOf(colors[i]), i);
    EXPECT_STREQ(UScheme::colorNameAt(i), colors[i]);
  }
  struct Font {
    const char* name;
    const char* face;
    int32 size;
    int16 style;
  };
  // Single-byte sizes: the test machine's language is not a double-byte one.
  const Font fonts[UScheme::kFontCount] = {{"message", "MS Sans Serif", 12, 0},
                                           {"label", "MS Sans Serif", 12, 0},
                                           {"smalllabel", "Arial", 11, 0},
                                           {"tinylabel", "Arial", 9, 0},
                                           {"data", "Arial", 12, 1},
                                           {"smalldata", "Arial", 11, 0},
                                           {"largedata", "Arial", 16, 1},
                                           {"monospaced", "Courier New", 12, 1},
                                           {"smallmonospaced", "Courier New", 10, 1},
                                           {"list", "MS Sans Serif", 12, 0},
                                           {"tab", "MS Sans Serif", 12, 0},
                                           {"column", "MS Sans Serif", 11, 0},
                                           {"songpos", "Marnovask", 11, 1},
                                           {"smallsongpos", "Marnovask", 11, 0}};
  UScheme scheme;
  // A new scheme treats white as transparent and is not customised.
  EXPECT_EQ(scheme.getTransparentColor().getRGB(), 0xFFFFFF);
  EXPECT_FALSE(scheme.isCustomised());
  // Changed from its default of 8 before the reset, so that the check after it can tell a metric
  // left alone from one set again.
  scheme.setMetric(0, 5);
  ASSERT_TRUE(scheme.resetToDefaults());
  EXPECT_EQ(scheme.getMetric(0), 5); // the defaults leave every metric but the scroll bar's
  for (int32 i = 0; i < UScheme::kFontCount; ++i) {
    const Font& f = fonts[i];
    SCOPED_TRACE(f.name);
    EXPECT_EQ(UScheme::fontIndexOf(f.name), i);
    EXPECT_STREQ(UScheme::fontNameAt(i), f.name);
    EXPECT_STREQ(scheme.getFont(i).getFaceName(), f.face);
    EXPECT_EQ(scheme.getFont(i).getSize(), f.size);
    EXPECT_EQ(scheme.getFont(i).getStyle(), f.style);
  }
  // An index one past the end or below zero gives a null name and is not clamped to a neighbouring
  // entry.
  EXPECT_EQ(UScheme::fontNameAt(UScheme::kFontCount), nullptr);
  EXPECT_EQ(UScheme::metricNameAt(-1), nullptr);
}

// Builds a scheme node from the given children. The callers put the result into a unique_ptr and
// keep no hold on the children. The check inside is an EXPECT because an ASSERT returns without a
// value and cannot be used in a function that returns one.
FTagNode* schemeSection(std::initializer_list<FTagNode*> children) {
  auto* section = new FSchemeNode;
  for (FTagNode* c : children) EXPECT_TRUE(section->addChild(c));
  return section;
}

// A copy carries every field, not only the named colours.
TEST(SchemeTables, CopiesCarryEveryField) {
  UScheme scheme;
  scheme.resetToDefaults();
  // One call has to reach both the pen and the brush of the entry; the copy is asked for each of
  // them below.
  scheme.setColor(7, UColor(0x123456));
  scheme.setMetric(13, 61);
  scheme.setTransparentColor(UColor(0xFF00FF));
  // Index 12 is "tabheight", next to the "tabwidth" set by index above. One metric thus comes from
  // a direct call and the other from a node, and the copy must have both.
  std::unique_ptr<FTagNode> section(schemeSection({new FSizeNode("tabheight", 27)}));
  // Loading is also what marks the scheme as customised, which the copy is later expected to
  // report.
  scheme.loadFromNode(section.get());
  // The scheme is reference counted, so the pointer's deleter drops the reference and does not
  // delete the object.
  std::unique_ptr<UScheme, void (*)(UScheme*)> copy(static_cast<UScheme*>(scheme.clone()),
                                                    [](UScheme* s) { s->dropReference(); });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getPen(7).color.getRGB(), 0x123456);
  EXPECT_EQ(copy->getBrush(7).color.getRGB(), 0x123456);
  EXPECT_EQ(copy->getMetric(13), 61);
  EXPECT_EQ(copy->getMetric(12), 27);
  EXPECT_EQ(copy->getTransparentColor().getRGB(), 0xFF00FF);
  EXPECT_TRUE(copy->isCustomised());
  for (int32 i = 0; i < UScheme::kFontCount; ++i) {
    EXPECT_STREQ(copy->getFont(i).getFaceName(), scheme.getFont(i).getFaceName()) << i;
    EXPECT_EQ(copy->getFont(i).getSize(), scheme.getFont(i).getSize()) << i;
  }
}

// A bound name makes every scheme that loads it set the program's colour: a table name and
// a free name alike; unbound, the colour is left alone.
TEST(SchemeNodes, ALoadedColourOfABoundNameSetsTheBoundColour) {
  // The scheme table is given the addresses of these two locals, so both names have to be unbound
  // again before the test ends. Otherwise a later load of the same names would write to variables
  // that no longer exist.
  UColor table(0x111111), free(0x222222);
  ASSERT_TRUE(UScheme::bindColor("windowback", &table));
  ASSERT_TRUE(UScheme::bindColor("schemetestglow", &free));
  EXPECT_FALSE(UScheme::bindColor("", &free));
  UScheme scheme;
  scheme.resetToDefaults();
  // Covers three cases: a bound name from the colour table, a bound name outside it, and "focus",
  // which is in the table but not bound here.
  std::unique_ptr<FTagNode> section(
      schemeSection({new FColorNode("windowback", UColor(0x304050)),
                     new FColorNode("schemetestglow", UColor(0x607080)),
                     new FColorNode("focus", UColor(0x102030))}));
  scheme.loadFromNode(section.get());
  EXPECT_EQ(table.getRGB(), 0x304050);
  EXPECT_EQ(free.getRGB(), 0x607080);
  // Passing null in place of a colour releases the name.
  ASSERT_TRUE(UScheme::bindColor("windowback", nullptr));
  ASSERT_TRUE(UScheme::bindColor("schemetestglow", nullptr));
  UScheme other;
  other.loadFromNode(section.get());
  // The variable still has the node's value from the first load, so a wrongly kept binding would
  // go unnoticed. Giving it another value and loading once more makes such a write visible.
  table = UColor(0x111111);
  other.loadFromNode(section.get());
  EXPECT_EQ(table.getRGB(), 0x111111) << "an unbound colour is left alone";
}

TEST(SchemeNodes, LoadFromNodeFillsTableEntriesAndNamedColours) {
  UScheme scheme;
  scheme.resetToDefaults();
  // "focus" and "margin" are table names and "glow" is a free one, given twice with different
  // values. "nosuchmetric" fits no metric; loading has to get past it.
  std::unique_ptr<FTagNode> section(schemeSection(
      {new FColorNode("focus", UColor(0x102030)), new FColorNode("glow", UColor(0x010203)),
       new FColorNode("glow", UColor(0x040506)), new FSizeNode("margin", 3),
       new FSizeNode("nosuchmetric", 9)}));
  scheme.loadFromNode(section.get());
  EXPECT_TRUE(scheme.isCustomised());
  EXPECT_EQ(scheme.getPen(24).color.getRGB(), 0x102030);
  EXPECT_EQ(scheme.getBrush(24).color.getRGB(), 0x102030);
  // The two "glow" nodes make one entry, and its value below is the later one, 0x040506. "focus"
  // is not counted, since it went into the table.
  EXPECT_EQ(scheme.getNamedColors().count(), 1);
  UColor c;
  EXPECT_FALSE(scheme.lookupColor("focus", c)); // table colours are reached by index only
  ASSERT_TRUE(scheme.lookupColor("glow", c));
  EXPECT_EQ(c.getRGB(), 0x040506);
  EXPECT_EQ(scheme.getMetric(0), 3);
  // A copy answers for the named colours as the scheme it was copied from.
  std::unique_ptr<UScheme, void (*)(UScheme*)> copy(static_cast<UScheme*>(scheme.clone()),
                                                    [](UScheme* s) { s->dropReference(); });
  ASSERT_TRUE(copy->lookupColor("glow", c));
  EXPECT_EQ(c.getRGB(), 0x040506);
  EXPECT_TRUE(copy->isCustomised());
  // The reset has to undo both results of the load: the customised mark and the colours kept by
  // name.
  scheme.resetToDefaults();
  EXPECT_FALSE(scheme.isCustomised());
  EXPECT_FALSE(scheme.lookupColor("glow", c));
}

TEST(SchemeNodes, ColourThemesRecolourPrefixedTableNamesOnly) {
  UScheme scheme;
  scheme.resetToDefaults();
  // The default is noted first and compared at the end, which shows that the theme really changed
  // the entry and did not merely match what was there.
  const int32 before = scheme.getColor(30).getRGB();
  CmLinkedList items;
  // The entries are made with new and nothing else in the test frees them, so the list is set to
  // own them.
  items.setOwnership(CmContainer::kOwning);
  // Just this entry meets both conditions, the "scheme." prefix and a table name after it, and so
  // reaches index 30. The second has the prefix but an unknown name, the third a table name
  // without the prefix.
  items.append(new USkinColorEntry("scheme.listselect", UColor(0x0A0B0C)));
  items.append(new USkinColorEntry("scheme.nosuch", UColor(0x111111)));
  items.append(new USkinColorEntry("focus", UColor(0x222222)));
  scheme.applyColorTheme(items);
  EXPECT_TRUE(scheme.isCustomised());
  EXPECT_EQ(scheme.getColor(30).getRGB(), 0x0A0B0C);
  EXPECT_NE(before, 0x0A0B0C);
  EXPECT_NE(scheme.getColor(24).getRGB(), 0x222222);
}

TEST(SchemeNodes, ExportReplacesNodesInTableOrder) {
  UScheme scheme;
  scheme.resetToDefaults();
  // 99 is not the default, which is 80 for "buttonwidth", so its presence in the nodes shows that
  // the scheme's own values are exported.
  scheme.setMetric(2, 99);
  // The section starts with two nodes for the same metric and a colour node whose name is in no
  // table. The checks below expect one node per table entry, so a leftover duplicate or stray name
  // would upset the counts.
  std::unique_ptr<FTagNode> section(schemeSection(
      {new FSizeNode("margin", 1), new FSizeNode("margin", 2), new FColorNode("keep", UColor(1))}));
  ASSERT_TRUE(scheme.addSizeNodes(section.get(), true));
  int32 sizes = 0;
  for (int32 i = 0; i < section->countChildren(); ++i) {
    FTagNode* n = section->childAt(i);
    // The colour node is still among the children at this point, so nodes of other types are
    // passed over.
    if (n->getType() != FSizeNode::kType) continue;
    // The counter doubles as the index into the table: the first size node must be metric 0, the
    // next metric 1 and so on. That is how the order is tested along with the values.
    EXPECT_STREQ(n->getName().text(), UScheme::metricNameAt(sizes));
    EXPECT_EQ(static_cast<FSizeNode*>(n)->getValue(), scheme.getMetric(sizes));
    ++sizes;
  }
  EXPECT_EQ(sizes, UScheme::kMetricCount);
  ASSERT_TRUE(scheme.addFontNodes(section.get(), true));
  ASSERT_TRUE(scheme.addColorNodes(section.get(), true));
  // The sum leaves no room for the colour node "keep" from the start, so exporting the colours
  // must have removed it.
  EXPECT_EQ(section->countChildren(),
            UScheme::kMetricCount + UScheme::kFontCount + UScheme::kColorCount);
  // Read back, the nodes give the same scheme.
  UScheme other;
  // This scheme is new and was not reset, so the 99 and the colours compared below have to come
  // from the nodes.
  other.loadFromNode(section.get());
  EXPECT_EQ(other.getMetric(2), 99);
  for (int32 i = 0; i < UScheme::kColorCount; ++i)
    EXPECT_EQ(other.getColor(i).getRGB(), scheme.getColor(i).getRGB()) << i;
}

TEST(SchemeNodes, FontNodesOfTableNamesReplaceTheSchemeFont) {
  UScheme scheme;
  scheme.resetToDefaults();
  const UFont wanted(1, 20, 1, 0); // a family face, which every platform can make
  auto* largedata = new FFontNode;
  largedata->setName("largedata");
  largedata->setFromFont(wanted);
  // The size 30 appears in none of the default fonts, the largest of which is 16. Finding it at
  // any index would mean that the unknown name had replaced a font.
  auto* unknown = new FFontNode;
  unknown->setName("nosuchfont");
  unknown->setFromFont(UFont(1, 30, 0, 0));
  std::unique_ptr<FTagNode> section(schemeSection({largedata, unknown}));
  scheme.loadFromNode(section.get());
  // The face is compared with what the wanted font itself reports, because the name behind a
  // family face may differ between platforms.
  EXPECT_STREQ(scheme.getFont(6).getFaceName(), wanted.getFaceName());
  EXPECT_EQ(scheme.getFont(6).getSize(), 20);
  EXPECT_EQ(scheme.getFont(6).getStyle(), 1);
  for (int32 i = 0; i < UScheme::kFontCount; ++i) {
    if (i != 6) {
      EXPECT_NE(scheme.getFont(i).getSize(), 30) << i;
    }
  }
  // "smalldata" at index 5 stands right before the replaced "largedata" and must keep its face.
  EXPECT_STREQ(scheme.getFont(5).getFaceName(), "Arial");
}

TEST(SchemeControls, KindsMakeTheirControls) {
  UScheme scheme;
  const char* classes[] = {"UTextButton",  "UHelpButton", "UCheckBox",
                           "URadioButton", "UScrollBar",  "USlider"};
  // The loop starts one below and ends one above the valid kinds 0 to 5, so both ends of the range
  // are tested for a null result.
  for (int32 kind = -1; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    UView* control = scheme.createControl(kind, URect(0, 0, 80, 20), 0, nullptr, "Go");
    if (kind < 0 || kind > 5) {
      EXPECT_EQ(control, nullptr);
      continue;
    }
    ASSERT_NE(control, nullptr);
    // The class name has to be exact here, which tells a "UHelpButton" from the "UTextButton" it
    // also counts as.
    EXPECT_STREQ(control->getClassName(), classes[kind]);
    control->dropReference();
  }
  // The third argument is the scroll bar's orientation and the slider's style.
  auto* bar =
      static_cast<UScrollBar*>(scheme.createControl(4, URect(0, 0, 16, 80), 1, nullptr, nullptr));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->getOrientation(), 1);
  bar->dropReference();
  auto* slider =
      static_cast<USlider*>(scheme.createControl(5, URect(0, 0, 80, 16), 3, nullptr, nullptr));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->getStyle(), 3);
  slider->dropReference();
  // The class can also be made from its name alone, through the registry. The type check accepts a
  // base class, so it shows that a help button is a kind of text button.
  CmObject* made = FClassRegistry::instance(true)->createObject("UHelpButton");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isTypeOf("UTextButton"));
  made->dropReference();
}
} // namespace
