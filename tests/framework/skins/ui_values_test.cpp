// Keyword tables, attribute values, the tag table and the type tests of the node classes.
#include "FTagNode.h"
#include "FXmlAttribute.h"
#include "UIAttributeList.h"
#include "UIKeywords.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UKnob.h"
#include "UScheme.h"
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {
// A list as the reader delivers it: in order, repeated names included.
UIAttributeList attributes(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  // The attribute objects die when this function returns while the list lives on, so the list is
  // made with the copying constructor and not with Borrow. Pointers are taken only after the
  // vector is filled, so no reallocation can leave them dangling.
  std::vector<FXmlAttribute> storage;
  storage.reserve(pairs.size());
  for (const auto& p : pairs) storage.emplace_back(p.first, p.second);
  FXmlAttributeList list;
  for (FXmlAttribute& a : storage) list.push_back(&a);
  return UIAttributeList(list);
}

// Each row runs one of the two parsers over a text. parseFlags ORs the values of the rows whose
// keyword occurs as a whole word; parseChoice returns the value of the first matching row in table
// order. Both give 0 when nothing matches, which can also be the value of a real row, such as
// push.
TEST(UIKeywords, WholeWordFirstOccurrenceOnly) {
  struct Case {
    const char* name;
    const char* text;
    const UIKeyword* table;
    bool choice;
    int32 expected;
  };
  // A hyphen ends a word just as a bar, comma, digit or space does. So title-expand matches title
  // (1) and title-expand (0x10), giving 0x11, and vertical-small matches vertical (1) and itself
  // (2), giving 3. In left,2top both names stand free: 0x100 | 0x200 = 0x300. For dialogstyle
  // windowstyle the answer is 0xFF because windowstyle is the first row of its table, although it
  // comes second in the text.
  const Case cases[] = {
      {"title-expand holds title and title-expand", "title-expand", uikeys::kExpandableOptions,
       false, 0x11},
      // Only the first occurrence of "menu", inside "menus", is examined.
      {"menus menu is push", "menus menu", uikeys::kSwitchMode, true, 0},
      {"vertical-small holds vertical", "vertical-small", uikeys::kSliderOrientation, false, 3},
      {"keywords separated by bars", "bold|italic", uikeys::kFontStyle, false, 3},
      {"digits and commas separate", "left,2top", uikeys::kAttach, false, 0x300},
      {"case matters", "Bold", uikeys::kFontStyle, false, 0},
      {"choice in table order", "dialogstyle windowstyle", uikeys::kTemplateKind, true, 0xFF},
      {"negative choice", "framerect", uikeys::kDecorKind, true, -2},
      {"null text", nullptr, uikeys::kFontStyle, false, 0},
      {"an empty table", "anything", uikeys::kOptionToggleOptions, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.choice ? parseChoice(c.text, c.table) : parseFlags(c.text, c.table), c.expected);
  }
}

// Every knob mode can be chosen: "relativ-circular" holds "circular" as a word of its own,
// and a keyword met only inside a longer keyword of the table does not count for itself.
TEST(UIKeywords, EveryKnobModeIsChosenByItsKeyword) {
  // circular is the first row of the table, so it wins wherever it counts as a match. In
  // "relativ-circular circular" the first place it is found lies inside the longer keyword, so
  // that row is passed over and the answer is 1; with the words swapped it stands alone first and
  // the answer is 0. A text with no match also gives 0, the same number as circular.
  const std::pair<const char*, int32> cases[] = {
      {"circular", 0},
      {"relativ-circular", 1},
      {"linear", 2},
      {"", 0},
      {"linear circular", 0},           // table order
      {"circular relativ-circular", 0}, // "circular" stands alone first
      {"relativ-circular circular", 1}, // only the first occurrence is examined
      {"relativ-circular|linear", 1},   // table order again
      {"relativ-circularly", 0},        // no keyword as a whole word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(parseChoice(c.first, uikeys::kKnobMode), c.second);
  }
}

// The keyword of each row of every choice table chooses that row again.
TEST(UIKeywords, EveryChoiceRowReadsBackFromItsKeyword) {
  const UIKeyword* const tables[] = {
      uikeys::kTemplateKind,  uikeys::kSwitchMode, uikeys::kRadioGroupAlign,
      uikeys::kCheckBoxKind,  uikeys::kKnobMode,   uikeys::kDecorKind,
      uikeys::kMultiPaneKind, uikeys::kColumnKind, uikeys::kScrollBarOrientation,
      uikeys::kFilmStripAlign};
  // Tables carry no length: a row with a null keyword ends each one, and the loops over tables in
  // these tests depend on that last row.
  for (const UIKeyword* table : tables)
    for (const UIKeyword* row = table; row->keyword; ++row) {
      SCOPED_TRACE(row->keyword);
      EXPECT_EQ(parseChoice(row->keyword, table), row->value);
      EXPECT_EQ(parseChoice(formatChoice(row->value, table).text(), table), row->value);
    }
}

// formatFlags writes the keywords of the set bits in table order with bars between them, so 0x1 |
// 0x4 gives bold|underline. A row of value 0 cannot be seen in a set of bits and is left out:
// horizontal is 0 in the separator table, so 0 gives an empty text and 1 gives vertical alone.
TEST(UIKeywords, FormattingSkipsZeroRowsAndJoinsWithBars) {
  EXPECT_STREQ(formatFlags(0x1 | 0x4, uikeys::kFontStyle).text(), "bold|underline");
  EXPECT_STREQ(formatFlags(0, uikeys::kSeparatorOptions).text(), "");
  EXPECT_STREQ(formatFlags(1, uikeys::kSeparatorOptions).text(), "vertical");
  EXPECT_STREQ(formatChoice(-3, uikeys::kDecorKind).text(), "invisible");
  EXPECT_STREQ(formatChoice(99, uikeys::kDecorKind).text(), "");
  EXPECT_STREQ(joinKeywords(FString("a"), FString()).text(), "a");
  EXPECT_STREQ(joinKeywords(FString("a"), FString("b")).text(), "a|b");
  EXPECT_STREQ(joinKeywords(FString(), FString("b")).text(), "b");
}

TEST(UIKeywords, Justification) {
  // The second argument is the answer for a null text and for one with no known word, which is why
  // middle gives back 1. center is no row of the justify table, yet it is recognised and gives 0
  // instead of that fallback.
  EXPECT_EQ(parseJustify(nullptr, 7), 7);
  EXPECT_EQ(parseJustify("center", 1), 0);
  EXPECT_EQ(parseJustify("right", 1), 2);
  EXPECT_EQ(parseJustify("middle", 1), 1);
  // 1 is left, the value a label starts with, and is written as an empty text. 0x12 is right (2)
  // plus top (0x10), written in table order.
  EXPECT_STREQ(UIFormatJustify(1).text(), "");
  EXPECT_STREQ(UIFormatJustify(0).text(), "center");
  EXPECT_STREQ(UIFormatJustify(0x12).text(), "right|top");
}

TEST(UIKeywords, AttributeNameList) {
  // Valid indexes run from 0 to 81; the first one past the end gives null instead of reading
  // beyond the list. The last check goes the other way, from name to index.
  EXPECT_EQ(uikeys::kAttributeNameCount, 82);
  EXPECT_STREQ(uikeys::attributeNameAt(0), "bitmap");
  EXPECT_STREQ(uikeys::attributeNameAt(52), "background-style");
  EXPECT_STREQ(uikeys::attributeNameAt(74), "all");
  EXPECT_STREQ(uikeys::attributeNameAt(81), "reference");
  EXPECT_EQ(uikeys::attributeNameAt(82), nullptr);
  EXPECT_EQ(uikeys::attributeNameIndex("popup-size"), 70);
}

// Every attribute name in its place, as the stored descriptions number them.
TEST(UIKeywords, TheWholeAttributeNameList) {
  // Each literal but the last ends in a blank, because adjacent literals are joined as they stand.
  // A name added, dropped or moved changes this text and with it the numbers that stored
  // descriptions use, so a new name can go only at the end without renumbering others.
  const std::string expected =
      "bitmap background handle offset stripcolor just bgcolor displaywidth align "
      "blink class buttons size attach title tip help locator cursor width height "
      "margin minwidth face mode color value rect mask path condition file name icon "
      "maximum knobmode data framecount defaultframe framealign interval alpha bitmaps "
      "segmentsize shape sizelimit expandtemplate spacing id comment script href "
      "background-style rowheight colwidth min-topleft min-bottomright parent flags "
      "group chars charwidth bitmapfont step distance modeval category command "
      "shortcut alternative popup-size range variable rate all opaque center vertical "
      "horizontal border temporary reference";
  std::string names;
  for (int32 i = 0; i < uikeys::kAttributeNameCount; ++i) {
    if (i) names += " ";
    names += uikeys::attributeNameAt(i);
  }
  EXPECT_EQ(names, expected);
  EXPECT_EQ(uikeys::kAttributeNameCount, 82);
}

// Every keyword table, row by row in its order, against its figures (keyword, then the
// value in decimal or hexadecimal).
TEST(UIKeywords, EveryTableHoldsItsRowsInOrder) {
  // rows holds the table written out as one text, in the form built below, so a missing, extra,
  // reordered or changed row shows up as a difference between two strings. A table without rows
  // has an empty text.
  struct Case {
    const char* name;
    const UIKeyword* table;
    const char* rows;
  };
  const Case cases[] = {
      {"justify", uikeys::kJustify, "left 1, right 2, top 0x10, bottom 0x20"},
      {"attach", uikeys::kAttach, "left 0x100, top 0x200, right 0x400, bottom 0x800"},
      {"font style", uikeys::kFontStyle, "bold 1, italic 2, underline 4, strikeout 8"},
      {"template buttons", uikeys::kTemplateButtons, "ok 1, cancel 2"},
      {"template kind", uikeys::kTemplateKind,
       "windowstyle 0xFF, panelstyle 0xD2, dialogstyle 0x400F2"},
      {"template options", uikeys::kTemplateOptions,
       "noframe 0x10000000, sizable 1, remembersize 0x1000, rememberpos 0x2000, rememberviews "
       "0x4000, sizegrip 0x800, transparent 0x40000000, clientmovable 0x8000, minimize 8"},
      {"switch mode", uikeys::kSwitchMode,
       "push 0, onoff 1, on 2, multiple 7, menu 4, commandmenu 5, repeat 6, button 3, notify 8"},
      {"switch options", uikeys::kSwitchOptions,
       "immediate 0x100, rollover 0x400, nodraw 0x800, scheme 0x1000, edit 0x2000"},
      {"radio group alignment", uikeys::kRadioGroupAlign, "vert 1, horiz 2"},
      {"check box kind", uikeys::kCheckBoxKind, "cross 1"},
      {"check box options", uikeys::kCheckBoxOptions, "radio 2"},
      {"knob mode", uikeys::kKnobMode, "circular 0, relativ-circular 1, linear 2"},
      {"knob options", uikeys::kKnobOptions,
       "popup-slider 0x200, rotate-handle 0x1000, alphaDial 0x400, showvalue 0x2000"},
      {"text options", uikeys::kTextOptions,
       "border 1, no-title 2, title-right 4, hide-inactive 8, led 0x20, ledmixmap 0x40, fit-string "
       "0x80, size-display 0x10, transparent 0x200, double-click 0x400, no-navigation 0x100"},
      {"edit options", uikeys::kEditOptions, "immediate 0x800, always-notify 0x1000"},
      {"value box options", uikeys::kValueBoxOptions,
       "no-updown 0x800, popup-slider 0x1000, popup-verti-slider 0x2000, horiz-valuebar 0x8000, "
       "bilinear 0x10000, no-slider 0x4000"},
      {"up-down box options", uikeys::kUpDownBoxOptions,
       "updown 1, leftright 2, up 4, down 8, left 0x10, right 0x20, transparent 0x40, repeat 0x80"},
      {"option menu options", uikeys::kOptionMenuOptions,
       "transparent 0x200, nodropdown 0x800, commandmenu 0x2000, popdown 0x1000, menubreak 0x8000, "
       "popupselect 0x10000, rollover 0x20000"},
      {"option toggle options", uikeys::kOptionToggleOptions, ""},
      {"decor kind", uikeys::kDecorKind,
       "workarea 0, dialogframe 2, groupframe 3, solidrect -1, framerect -2, invisible -3, "
       "separator 0x11"},
      {"multipane kind", uikeys::kMultiPaneKind, "tabsTop 0, tabBottom 1"},
      {"image options", uikeys::kImageOptions,
       "scale 1, hrepeat 2, vrepeat 4, animate 8, custom 0x10, tiledmargin 0x20, keepaspect 0x100"},
      {"label options", uikeys::kLabelOptions, "autowidth 1"},
      {"expandable options", uikeys::kExpandableOptions,
       "exchange 2, title 1, static-expand 8, title-expand 0x10"},
      {"row and column options", uikeys::kRowColumnOptions,
       "vertical 2, horizontal 1, noautosize 8, wordwrap 0x10, clip 0x20, clipfirst 0x40, "
       "equalsize 0x100, table 0x400"},
      {"animation mode", uikeys::kAnimationMode,
       "once 0, repeat 1, forward 0x10, backward 0x20, interrupt 0x40"},
      {"dynamic bitmap options", uikeys::kDynamicBitmapOptions, "hrepeat 1, vrepeat 2"},
      {"align options", uikeys::kAlignOptions, "hcenter 1, vcenter 2, right 4, bottom 8"},
      {"alternative options", uikeys::kAlternativeOptions, "resizeToChild 1, resizeParents 2"},
      {"list options", uikeys::kListOptions,
       "hscroll 1, vscroll 2, title 8, border 0x10, transparent 0x80, noscreencopy 0x400"},
      {"table options", uikeys::kTableOptions,
       "vlines 0x4000, hlines 0x8000, select 0x10000, exclusive 0x20000, selectAlways 0x40000, "
       "close 0x800000, extLastCol 0x20000000"},
      {"progress bar options", uikeys::kProgressBarOptions, "border 1, nodigits 2"},
      {"custom settings options", uikeys::kCustomSettingsOptions,
       "grouping 1, reorder 2, sizewindow 4, extended 8, nomenu 0x10, vertical 0x20, commands "
       "0x80, default 0x100"},
      {"custom item options", uikeys::kCustomItemOptions,
       "fixed 1, hidden 2, variant 8, sizable 0x10, floating 0x20"},
      {"custom group options", uikeys::kCustomGroupOptions, "vertical 1"},
      {"text editor options", uikeys::kTextEditorOptions,
       "border 1, wordwrap 2, sync-on-detach 4, sync-on-focus 8"},
      {"column list options", uikeys::kColumnListOptions,
       "move 1, size 2, translate 4, sort 8, hideable 0x10"},
      {"column kind", uikeys::kColumnKind,
       "text 1, counter 2, checkbox 4, checkmark 8, bitmap 0x10"},
      {"column options", uikeys::kColumnOptions, "edit 0x10000, doubleclick 0x20000"},
      {"loop options", uikeys::kLoopOptions, "failskip 1, failspace 2"},
      {"slider orientation", uikeys::kSliderOrientation,
       "horizontal 8, vertical 1, vertical-small 2, horizontal-small 0x10, vertical-small-reversed "
       "4, horizontal-small-reversed 0x20"},
      {"slider options", uikeys::kSliderOptions,
       "no-reverse 0x40, jump 0x80, touch 0x100, ramp 0x200, border 0x400, popup 0x800, volume "
       "0x1000, mousetransparent 0x2000, verticalsmallreverse 4, horizontalsmallreverse 0x20, "
       "lightstriplinear 0x10000, lightstriplinearmax 0x20000, lightstripbilinear 0x40000, scale "
       "0x80000, tiled 0x100000, split 0x400000, segments 0x200000, showvalue 0x800000"},
      {"scroll bar orientation", uikeys::kScrollBarOrientation, "horizontal 0, vertical 1"},
      {"separator options", uikeys::kSeparatorOptions,
       "horizontal 0, vertical 1, tl-max 2, br-max 4, keep-tl 8, keep-br 0x10, attach-tl 0x20, "
       "update 0x40, simple 0x80, multiple 0x100"},
      {"bitmap scale options", uikeys::kBitmapScaleOptions,
       "horizontal 0, vertical 1, manipulate 2"},
      {"film strip alignment", uikeys::kFilmStripAlign, "vertical 0, horizontal 1"},
      {"preset flags", uikeys::kPresetFlags, "temporary 1"},
  };
  EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), 47u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string rows;
    for (const UIKeyword* row = c.table; row->keyword; ++row) {
      if (!rows.empty()) rows += ", ";
      rows += row->keyword;
      rows += " ";
      // Written as the figures are: small values in decimal, others in hexadecimal.
      char value[16];
      // Only -9 to 9 are written in decimal: invisible stays -3, while 16 becomes 0x10. Other
      // values are printed through unsigned, as %X requires, for example 0x40000000. The longest
      // form, 0x and eight digits with the final zero, takes 11 of the 16 bytes.
      const int32 v = row->value;
      if (v >= -9 && v <= 9)
        std::snprintf(value, sizeof value, "%d", static_cast<int>(v));
      else
        std::snprintf(value, sizeof value, "0x%X", static_cast<unsigned>(v));
      rows += value;
    }
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(UIAttributeList, ValueSyntaxes) {
  UIAttributeList list = attributes({{"i", " -42x"},
                                     {"hex", "#1f"},
                                     {"bad", "abc"},
                                     {"pt", "3,-4"},
                                     {"rect", "0,0,*,*"},
                                     {"size", "1, 2, 3, 4"},
                                     {"expr", "1,2,3,4+5"},
                                     {"big", "99999999999"},
                                     {"i", "second"}});
  // Leading blanks are passed over and reading stops at the first character that is no digit, so "
  // -42x" gives -42. After # the digits are hexadecimal, so #1f gives 31. Text without a number
  // and a name not in the list both give the default, here 5.
  EXPECT_EQ(list.getIntAttribute("i", 5), -42);
  EXPECT_EQ(list.getIntAttribute("hex", 5), 0x1F);
  EXPECT_EQ(list.getIntAttribute("bad", 5), 5);
  EXPECT_EQ(list.getIntAttribute("absent", 5), 5);
  // Numbers saturate at the 32-bit limits.
  EXPECT_EQ(list.getIntAttribute("big", 0), 2147483647);
  // readIntAttribute tells whether the name is present, not whether its value could be read: bad
  // returns true yet leaves v at 9. A caller therefore has to set the variable to its default
  // beforehand.
  int32 v = 9;
  EXPECT_TRUE(list.readIntAttribute("bad", v));
  EXPECT_EQ(v, 9);
  EXPECT_FALSE(list.readIntAttribute("absent", v));
  UPoint p;
  ASSERT_TRUE(list.getPointAttribute("pt", p));
  EXPECT_EQ(p, UPoint(3, -4));
  URect r;
  ASSERT_TRUE(list.getRectAttribute("rect", r));
  // A star stands for the largest 32-bit number, so 0,0,*,* is a rectangle without a practical
  // limit to the right and below.
  EXPECT_EQ(r.right, 2147483647);
  int32 w = 0, h = 0;
  ASSERT_TRUE(list.getSizeAttribute("size", p, w, h));
  EXPECT_EQ(p, UPoint(1, 2));
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 4);
  // Four plain numbers only: a trailing expression is not a size.
  EXPECT_FALSE(list.getSizeAttribute("expr", p, w, h));
  EXPECT_STREQ(list.getAttribute("i"), " -42x"); // the first of a name wins
}

// The parser lends each element's attributes to its node; the borrowed list answers every
// name exactly as a copy of the same attributes does: names that share their length and
// first byte, repeated names (the first wins), an empty value, names never given, and a
// list longer than the borrowed form indexes.
TEST(UIAttributeList, ABorrowedListAnswersAsItsCopy) {
  // size, sort and step agree in first letter and length, style only in the letter; names and nam
  // are one letter longer or shorter than name. The empty probe, zz, x17 and data match nothing in
  // any case.
  const char* const probes[] = {"size", "sort", "step",  "style", "name",   "names", "nam",
                                "n",    "",     "title", "tip",   "bitmap", "blink", "x17",
                                "a0",   "a15",  "a16",   "zz",    "data"};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pairs;
  };
  // Seventeen numbered names and size make 18 attributes. size comes last, so finding it shows
  // that the search goes through to the end of a list that is too long for the index.
  std::vector<std::pair<std::string, std::string>> many;
  for (int i = 0; i < 17; ++i) many.emplace_back("a" + std::to_string(i), std::to_string(i));
  many.emplace_back("size", "late");
  const Case cases[] = {
      {"shared keys", {{"size", "1"}, {"sort", "2"}, {"step", "3"}, {"style", "4"}}},
      {"repeated names", {{"name", "first"}, {"n", "one"}, {"name", "second"}, {"names", ""}}},
      {"one attribute", {{"blink", "b"}}},
      {"none", {}},
      {"unindexed length", many},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The borrowed list depends on these objects, so they are declared before it in the same scope
    // and destroyed after it. The pointers are taken only once the vector is full and will not
    // move its elements again.
    std::vector<FXmlAttribute> storage;
    storage.reserve(c.pairs.size());
    for (const auto& p : c.pairs) storage.emplace_back(p.first.c_str(), p.second.c_str());
    FXmlAttributeList source;
    for (FXmlAttribute& a : storage) source.push_back(&a);
    const UIAttributeList borrowed(source, UIAttributeList::Borrow{});
    const UIAttributeList copy(source);
    for (const char* probe : probes) {
      SCOPED_TRACE(probe);
      const char* lent = borrowed.getAttribute(probe);
      const char* copied = copy.getAttribute(probe);
      // Null means that the name is absent, while a name given as "" has a non-null empty value,
      // as names has in the second case. Both lists must agree on this before the texts are
      // compared.
      ASSERT_EQ(lent == nullptr, copied == nullptr);
      if (lent) {
        EXPECT_STREQ(lent, copied);
      }
    }
  }
}

// Keyword texts repeat from node to node and their answers are remembered; the answer is
// still the text's own for each table, as the whole-word rule gives it row by row.
TEST(UIKeywords, RepeatedTextsAnswerForEachTable) {
  const UIKeyword* const tables[] = {uikeys::kTextOptions, uikeys::kSwitchMode,
                                     uikeys::kSwitchOptions, uikeys::kJustify, uikeys::kAttach};
  std::vector<std::string> texts = {
      "border|led", "onoff|rollover", "left|top",
      "right",      "menus menu",     "on",
      "",           "led-border",     "push|immediate|rollover|nodraw|scheme|edit|notify|menu"};
  // Eighty more texts, such as "right 0" and "top|b1", bring the number to 89, all different, so
  // many answers compete to be remembered. Blanks and bars end a word, so right and top still
  // match in them.
  for (int i = 0; i < 80; ++i)
    texts.push_back(i % 2 ? "top|b" + std::to_string(i) : "right " + std::to_string(i));
  // The first pass asks for each pair of text and table once; the next two ask again after all the
  // other pairs, so an answer kept for the wrong text or table would show.
  for (int pass = 0; pass < 3; ++pass)
    for (const std::string& text : texts)
      for (const UIKeyword* table : tables) {
        SCOPED_TRACE(text);
        // The expected answers are worked out afresh from UIKeywordOccurs, without the two
        // parsers. chosen is kept apart from choice because a row may have the value 0: in the
        // long text push matches first with 0, and testing choice itself would let menu (4)
        // replace it. The switch mode flags of that text are 0 | 4 | 8 = 12.
        int32 flags = 0, choice = 0;
        bool chosen = false;
        for (const UIKeyword* row = table; row->keyword; ++row)
          if (UIKeywordOccurs(text.c_str(), row->keyword)) {
            flags |= row->value;
            if (!chosen) choice = row->value;
            chosen = true;
          }
        EXPECT_EQ(parseFlags(text.c_str(), table), flags);
        EXPECT_EQ(parseChoice(text.c_str(), table), choice);
      }
}

// Names keep the place they first took. Setting a again changes the value at index 0 and adds no
// entry; appending to b joins the new part to the old with the given character, while appending to
// the unknown c stores y without one. The true passed to setIntAttribute asks for hexadecimal, so
// 255 becomes #FF.
TEST(UIAttributeList, SettingReplacesOrAppends) {
  UIAttributeList list;
  ASSERT_TRUE(list.setAttribute("a", "1"));
  ASSERT_TRUE(list.setAttribute("b", "2"));
  ASSERT_TRUE(list.setAttribute("a", "3"));
  ASSERT_TRUE(list.appendAttribute("b", "x", '|'));
  ASSERT_TRUE(list.appendAttribute("c", "y", '|'));
  ASSERT_TRUE(list.setIntAttribute("h", 255, true));
  ASSERT_EQ(list.count(), 4);
  EXPECT_STREQ(list.valueAt(0), "3");
  EXPECT_STREQ(list.valueAt(1), "2|x");
  EXPECT_STREQ(list.valueAt(2), "y");
  EXPECT_STREQ(list.valueAt(3), "#FF");
}

TEST(UINodeClasses, EveryTypeMakesItsClass) {
  for (int32 t = -1; t <= FTagNode::kTypeCount; ++t) {
    SCOPED_TRACE(t);
    std::unique_ptr<FTagNode> node(createNodeOfType(t));
    // These give null and no node: the numbers just outside the range, and fontresource (16),
    // brush (24) and pen (25), which have a tag but no class. Code that calls createNodeOfType
    // therefore has to test the result.
    if (t < 0 || t >= FTagNode::kTypeCount || t == 16 || t == 24 || t == 25) {
      EXPECT_EQ(node, nullptr);
      continue;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getType(), t);
    EXPECT_EQ(UITagType(UITagName(t)), t);
    EXPECT_TRUE(node->isKindOf(0));
    std::unique_ptr<FTagNode> made(node->create());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), t);
    // The classes based on view (45) are separated (41) and the run from 45 to 86. columns (87)
    // and column (88) follow that run but are not views.
    const bool view = t == 41 || (t >= 45 && t <= 86);
    EXPECT_EQ(node->isKindOf(45), view);
  }
}

// The whole tag table: each type's tag, and the type of its base class (-1: none, or no
// class). Tags are compared exactly.
TEST(UINodeClasses, TheTagTableHoldsEveryRow) {
  struct Row {
    int32 type;
    const char* tag;
    int32 base;
  };
  const Row rows[] = {
      {0, "unknown", -1},
      {1, "comment", 0},
      {2, "skin", 0},
      {3, "header", 0},
      {4, "info", 0},
      {5, "include", 0},
      {6, "resources", 0},
      {7, "res", 0},
      {8, "bitmap", 7},
      {9, "filmstrip", 8},
      {10, "dbitmap", 8},
      {11, "themebitmap", 8},
      {12, "collection", 0},
      {13, "section", 8},
      {14, "cursor", 7},
      {15, "animation", 0},
      {16, "fontresource", -1},
      {17, "bitmapfont", 0},
      {18, "shape", 0},
      {19, "area", 0},
      {20, "preset", 7},
      {21, "scheme", 0},
      {22, "color", 0},
      {23, "size", 0},
      {24, "brush", -1},
      {25, "pen", -1},
      {26, "translations", 5},
      {27, "scripts", 0},
      {28, "script", 0},
      {29, "definitions", 0},
      {30, "define", 0},
      {31, "customsettings", 0},
      {32, "customitem", 0},
      {33, "customgroup", 0},
      {34, "templates", 0},
      {35, "frame", 0},
      {36, "row", 35},
      {37, "col", 35},
      {38, "font", 0},
      {39, "variant", 0},
      {40, "controller", 0},
      {41, "separated", 45},
      {42, "property", 0},
      {43, "for", 0},
      {44, "set", 0},
      {45, "view", 0},
      {46, "template", 45},
      {47, "control", 45},
      {48, "align", 45},
      {49, "alternative", 45},
      {50, "button", 45},
      {51, "helpbutton", 45},
      {52, "switch", 45},
      {53, "checkbox", 45},
      {54, "radiobutton", 45},
      {55, "radiogroup", 45},
      {56, "scrollbar", 45},
      {57, "slider", 45},
      {58, "knob", 45},
      {59, "text", 45},
      {60, "edit", 59},
      {61, "valuebox", 59},
      {62, "rationalbox", 59},
      {63, "updownbox", 45},
      {64, "optmenu", 59},
      {65, "opttoggle", 59},
      {66, "bitmaptext", 59},
      {67, "image", 45},
      {68, "label", 45},
      {69, "textview", 45},
      {70, "expandable", 45},
      {71, "rowcol", 45},
      {72, "rack", 71},
      {73, "bitmapscale", 45},
      {74, "bitmapdisplay", 45},
      {75, "decor", 45},
      {76, "multipane", 45},
      {77, "listbox", 45},
      {78, "progressbar", 45},
      {79, "bitmapradiobutton", 45},
      {80, "graphics", 45},
      {81, "a", 45},
      {82, "customview", 45},
      {83, "scrolldisplay", 45},
      {84, "texteditor", 45},
      {85, "pathselector", 45},
      {86, "matrix", 77},
      {87, "columns", 0},
      {88, "column", 0},
  };
  // Ties the table to kTypeCount, so a type added to the program without a row here stops the test
  // at once.
  ASSERT_EQ(sizeof(rows) / sizeof(rows[0]), static_cast<size_t>(FTagNode::kTypeCount));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tag);
    EXPECT_STREQ(UITagName(row.type), row.tag);
    EXPECT_EQ(UITagType(row.tag), row.type);
    std::unique_ptr<FTagNode> node(createNodeOfType(row.type));
    // Types without a class still have their tag checked, but there is no node to ask for its
    // base.
    if (!node) continue;
    if (row.base >= 0) {
      EXPECT_TRUE(node->isKindOf(row.base));
    }
  }
  // One past the last type gives a null name. Names that differ in case, by a trailing blank or by
  // one more letter are no tags and give -1, as does the empty one.
  EXPECT_EQ(UITagName(FTagNode::kTypeCount), nullptr);
  for (const char* other : {"Bitmap", "TEMPLATE", "bitmap ", "", "frames"})
    EXPECT_EQ(UITagType(other), -1) << other;
}

// Each row gives the whole chain of one type, from itself up to 0: bitmaptext (66) is a text (59),
// which is a view (45), which is based on 0. All other kinds must be denied, so every number from
// -1 to the last type is asked, not just those in the chain.
TEST(UINodeClasses, KindTestsFollowTheBaseClasses) {
  struct Case {
    int32 type;
    std::vector<int32> kinds;
  };
  const Case cases[] = {
      {66, {66, 59, 45, 0}}, {13, {13, 8, 7, 0}}, {26, {26, 5, 0}},  {86, {86, 77, 45, 0}},
      {72, {72, 71, 45, 0}}, {36, {36, 35, 0}},   {85, {85, 45, 0}}, {0, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<FTagNode> node(createNodeOfType(c.type));
    ASSERT_NE(node, nullptr);
    for (int32 k = -1; k < FTagNode::kTypeCount; ++k) {
      const bool expected = std::find(c.kinds.begin(), c.kinds.end(), k) != c.kinds.end();
      EXPECT_EQ(node->isKindOf(k), expected) << "kind " << k;
    }
  }
}

// These are the values a node holds before it has read any attribute. The align style 3 is hcenter
// (1) plus vcenter (2), a label or text view starts with 1, which is left, and -1 stands for no
// display width.
TEST(UINodeClasses, InitialValues) {
  FAlignViewNode align;
  EXPECT_EQ(align.getStyle(), 3);
  FScrollDisplayNode scroll;
  EXPECT_EQ(scroll.getStep(), 1);
  EXPECT_EQ(scroll.getRate(), 150);
  FEditNode edit;
  EXPECT_EQ(edit.getDisplayWidth(), -1);
  FLabelNode label;
  EXPECT_EQ(label.getJust(), 1);
  FTemplateNode t;
  EXPECT_EQ(t.getSizeLimit(), URect(80, 20, 10000, 10000));
  FFontNode font;
  EXPECT_EQ(font.getSize(), 12);
  FTextViewNode textView;
  EXPECT_EQ(textView.getJust(), 1);
  // Every text display class starts without a display width.
  for (int32 type : {59, 60, 61, 62, 64, 65, 66}) {
    std::unique_ptr<FTagNode> node(createNodeOfType(type));
    ASSERT_NE(node, nullptr);
    // The cast is unchecked, so the list may hold only text (59) and the types based on it.
    // updownbox (63) has to stay out: its base is 45, and treating it as a text display would be
    // undefined.
    EXPECT_EQ(static_cast<FTextDisplayNode*>(node.get())->getDisplayWidth(), -1) << type;
  }
  // A multipane starts with kind 1, and reading a "style" that is absent gives 0.
  FMultiPaneNode pane;
  EXPECT_EQ(pane.getKind(), 1);
  // Kind 1 is tabBottom and 0 is tabsTop. Reading replaces the initial value even though the list
  // is empty, so a new pane and one read without a style differ.
  ASSERT_TRUE(pane.readAttributes(UIAttributeList()));
  EXPECT_EQ(pane.getKind(), 0);
}

// in is what the node reads, and attribute names the one thing looked at afterwards. An empty text
// in written means that the attribute is there with an empty value, which is not the same as its
// being absent.
struct ReadCase {
  const char* name;
  int32 type;
  std::vector<std::pair<const char*, const char*>> in;
  // The attribute the node writes back, and its text.
  const char* attribute;
  // Null: the attribute is not written.
  const char* written;
};

// Every row makes a node of its type, lets it read the input, has it write into an empty list and
// looks at one attribute of the result. The text may differ from the one read, since nodes fill in
// defaults: an align without known keywords gets hcenter|vcenter, and an interval of 0 or -5
// becomes 100.
TEST(UINodeClasses, AttributesReadAndWrittenBack) {
  // A view's rectangle 10,10,110,60 is written as a size with width 110 - 10 = 100 and height 60 -
  // 10 = 50. For a section the size 10,20,30,40 becomes a rectangle whose far corner is 10 + 30 =
  // 40, 20 + 40 = 60. Numbers may come back in another base: alpha 128 is written as #80, the
  // define #10 as 16. Slashes in a path become backslashes. Keywords are case-sensitive, so All
  // and Opaque count for nothing.
  const ReadCase cases[] = {
      {"path separators", 8, {{"name", "b"}, {"path", "a/b.bmp"}}, "path", "a\\b.bmp"},
      {"film strip interval 0 becomes 100",
       9,
       {{"path", "p"}, {"framecount", "3"}, {"interval", "0"}},
       "interval",
       "100"},
      {"negative interval too",
       9,
       {{"path", "p"}, {"framecount", "3"}, {"interval", "-5"}},
       "interval",
       "100"},
      {"section from a size", 13, {{"path", "p"}, {"size", "10,20,30,40"}}, "rect", "10,20,40,60"},
      {"rect gives size", 45, {{"rect", "10,10,110,60"}}, "size", "10,10,100,50"},
      {"an expression is not written", 45, {{"size", "1,2,scheme.margin,4"}}, "size", ""},
      {"align with no keywords", 48, {{"style", "nothing"}}, "style", "hcenter|vcenter"},
      {"slider style absent", 57, {}, "style", ""},
      {"slider vertical-small",
       57,
       {{"style", "vertical-small"}},
       "style",
       "vertical|vertical-small"},
      {"label centred", 68, {{"just", "center"}}, "just", "center"},
      {"label default", 68, {}, "just", ""},
      {"attach All is flags", 45, {{"attach", "All"}}, "attach", ""},
      {"attach all", 45, {{"attach", "all"}}, "attach", "all"},
      {"switch choice and flags", 52, {{"style", "menu|rollover"}}, "style", "menu|rollover"},
      {"column bitmap edit",
       88,
       {{"style", "bitmap|edit"}, {"bitmap", "img"}},
       "style",
       "bitmap|edit"},
      {"column bitmap keeps its name",
       88,
       {{"style", "bitmap|edit"}, {"bitmap", "img"}},
       "bitmap",
       "img"},
      {"option menu nopopdown", 64, {{"style", "nopopdown"}}, "style", "nopopdown"},
      {"option menu pops down", 64, {}, "style", "popdown"},
      {"font mode Opaque is not opaque", 38, {{"name", "f"}, {"mode", "Opaque"}}, "mode", ""},
      {"define hex", 30, {{"name", "d"}, {"value", "#10"}}, "value", "16"},
      {"loop range",
       43,
       {{"variable", "i"}, {"range", "3,1"}, {"style", "failspace"}},
       "style",
       "failspace"},
      {"bitmap alpha", 8, {{"path", "p"}, {"alpha", "128"}}, "alpha", "#80"},
      {"bitmap without alpha", 8, {{"path", "p"}}, "alpha", ""},
      {"bitmap hexadecimal alpha", 8, {{"path", "p"}, {"alpha", "#7f"}}, "alpha", "#7F"},
      {"include path separators", 5, {{"file", "skins/a.xml"}}, "file", "skins\\a.xml"},
      {"include condition", 5, {{"file", "a"}, {"condition", "big"}}, "condition", "big"},
      {"translations as an include", 26, {{"file", "t/de.xml"}}, "file", "t\\de.xml"},
      {"info value", 4, {{"name", "Skin-Name"}, {"value", "Warm"}}, "value", "Warm"},
      {"film strip vertical by default",
       9,
       {{"path", "p"}, {"framecount", "3"}},
       "framealign",
       "vertical"},
      {"film strip horizontal",
       9,
       {{"path", "p"}, {"framecount", "3"}, {"framealign", "horizontal"}},
       "framealign",
       "horizontal"},
      {"film strip default frame",
       9,
       {{"path", "p"}, {"framecount", "3"}, {"defaultframe", "2"}},
       "defaultframe",
       "2"},
      {"film strip interval kept",
       9,
       {{"path", "p"}, {"framecount", "3"}, {"interval", "40"}},
       "interval",
       "40"},
      {"dynamic bitmap repeats",
       10,
       {{"path", "p"}, {"style", "hrepeat|vrepeat"}},
       "style",
       "hrepeat|vrepeat"},
      {"dynamic bitmap centre", 10, {{"path", "p"}, {"center", "4,5,6,7"}}, "center", "4,5,6,7"},
      {"theme bitmap group", 11, {{"path", "p"}, {"group", "accent"}}, "group", "accent"},
      {"bitmap font chars", 17, {{"chars", "0123"}}, "chars", "0123"},
      {"bitmap font character width", 17, {{"charwidth", "8"}}, "charwidth", "8"},
      {"area offset", 19, {{"bitmap", "b"}, {"offset", "3,4"}}, "offset", "3,4"},
      {"area attach all", 19, {{"bitmap", "b"}, {"attach", "all"}}, "attach", "all"},
      {"preset temporary", 20, {{"path", "p"}, {"flags", "temporary"}}, "flags", "temporary"},
      {"size value", 23, {{"name", "nosuchmetric"}, {"value", "7"}}, "value", "7"},
      {"font opaque", 38, {{"name", "f"}, {"mode", "opaque"}}, "mode", "opaque"},
      {"font plain style", 38, {{"name", "f"}}, "style", ""},
      {"font size", 38, {{"name", "f"}, {"size", "9"}}, "size", "9"},
      {"font initial size", 38, {{"name", "f"}}, "size", "12"},
      {"custom group attach all", 33, {{"attach", "all"}}, "attach", "all"},
      {"column centred", 88, {{"just", "center"}}, "just", "center"},
      {"column default justification", 88, {}, "just", ""},
      {"column minimum width", 88, {{"minwidth", "20"}}, "minwidth", "20"},
      {"comment text", 1, {{"comment", "note"}}, "comment", "note"},
      {"size of stars", 45, {{"size", "0,0,*,*"}}, "size", "0,0,2147483647,2147483647"},
      {"size of zeros", 45, {{"size", "0,0,0,0"}}, "size", ""},
      {"knob mode not written", 58, {{"knobmode", "circular"}}, "knobmode", nullptr},
      {"define value", 30, {{"name", "d"}, {"value", "-4"}}, "value", "-4"},
      {"define data", 30, {{"name", "d"}, {"data", "x"}}, "data", "x"},
      {"variant condition", 39, {{"condition", "A OR B"}}, "condition", "A OR B"},
      {"set condition", 44, {{"condition", "S"}}, "condition", "S"},
      {"property value", 42, {{"name", "p"}, {"value", "v"}}, "value", "v"},
      {"loop variable", 43, {{"variable", "i"}}, "variable", "i"},
      {"loop offset", 43, {{"variable", "i"}, {"offset", "3,-4"}}, "offset", "3,-4"},
      {"loop range unreadable", 43, {{"variable", "i"}, {"range", "1"}}, "range", "0,0"},
      {"loop condition", 43, {{"variable", "i"}, {"condition", "NOT i"}}, "condition", "NOT i"},
      {"controller name", 40, {{"name", "sub"}}, "name", "sub"},
      {"controller data", 40, {{"name", "sub"}, {"data", "d"}}, "data", "d"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FTagNode> node(createNodeOfType(c.type));
    UIAttributeList in;
    for (const auto& p : c.in) in.setAttribute(p.first, p.second);
    ASSERT_TRUE(node->readAttributes(in));
    UIAttributeList out;
    ASSERT_TRUE(node->writeAttributes(out));
    const char* written = out.getAttribute(c.attribute);
    if (!c.written) {
      EXPECT_EQ(written, nullptr);
      continue;
    }
    ASSERT_NE(written, nullptr);
    EXPECT_STREQ(written, c.written);
  }
}

// What each node needs to be kept by the parser.
TEST(UINodeClasses, NodesAreValidWithTheirRequiredAttributes) {
  // valid is the expected isValid after reading. It is a separate question from readAttributes,
  // which must succeed in every row, even where something required is missing.
  struct ValidCase {
    const char* name;
    int32 type;
    std::vector<std::pair<const char*, const char*>> in;
    bool valid;
  };
  // What is required differs by class: a path for resources such as bitmap or cursor, more than
  // zero frames for a film strip, a rectangle for a section, a bitmap and a background for a
  // bitmap scale. A font needs a face or a name, and a link a target or a name, so either is tried
  // alone. A color without a value and a shape without areas are still valid.
  const ValidCase cases[] = {
      {"res with a path", 7, {{"path", "p"}}, true},
      {"res without", 7, {}, false},
      {"bitmap without a path", 8, {{"name", "b"}}, false},
      {"film strip of no frames", 9, {{"path", "p"}, {"framecount", "0"}}, false},
      {"film strip of two frames", 9, {{"path", "p"}, {"framecount", "2"}}, true},
      {"dynamic bitmap without a path", 10, {{"style", "hrepeat"}}, false},
      {"theme bitmap without a path", 11, {{"group", "g"}}, false},
      {"section without a rectangle", 13, {{"path", "p"}}, false},
      {"section with one", 13, {{"path", "p"}, {"rect", "0,0,4,4"}}, true},
      {"cursor without a path", 14, {}, false},
      {"area without a bitmap", 19, {{"offset", "1,1"}}, false},
      {"area with one", 19, {{"bitmap", "b"}}, true},
      {"preset without a path", 20, {{"flags", "temporary"}}, false},
      {"font without face or name", 38, {{"size", "9"}}, false},
      {"font with a face", 38, {{"face", "Arial"}}, true},
      {"font with a name", 38, {{"name", "menufont"}}, true},
      {"color without a value", 22, {}, true},
      {"shape without areas", 18, {}, true},
      {"image without a bitmap", 67, {{"style", "transparent"}}, false},
      {"image with one", 67, {{"bitmap", "b"}}, true},
      {"bitmap scale without a background", 73, {{"bitmap", "b"}}, false},
      {"bitmap scale with both", 73, {{"bitmap", "b"}, {"background", "g"}}, true},
      {"bitmap display without a bitmap", 74, {}, false},
      {"graphics without a script", 80, {{"name", "g"}}, false},
      {"graphics with one", 80, {{"script", "s"}}, true},
      {"link without target or name", 81, {{"title", "t"}}, false},
      {"link with a name", 81, {{"name", "n"}}, true},
      {"link with a target", 81, {{"href", "h"}}, true},
      {"control without a class", 47, {{"name", "c"}}, false},
      {"plain view", 45, {}, true},
      {"row", 36, {}, true},
  };
  for (const ValidCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<FTagNode> node(createNodeOfType(c.type));
    ASSERT_NE(node, nullptr);
    UIAttributeList in;
    for (const auto& p : c.in) in.setAttribute(p.first, p.second);
    ASSERT_TRUE(node->readAttributes(in));
    EXPECT_EQ(node->isValid(), c.valid);
  }
}

// A knob's "knobmode" is the mode of every knob in the program, not the node's.
TEST(UINodeClasses, AKnobModeIsTheProgramsKnobMode) {
  // The mode is shared by the whole program, so it is noted here and put back at the end;
  // otherwise later tests would run with the mode set last.
  const int16 saved = UKnob::getKnobMode();
  for (const auto& mode : {std::make_pair("linear", 2), std::make_pair("relativ-circular", 1),
                           std::make_pair("circular", 0)}) {
    SCOPED_TRACE(mode.first);
    FKnobNode knob;
    UIAttributeList in;
    in.setAttribute("knobmode", mode.first);
    ASSERT_TRUE(knob.readAttributes(in));
    EXPECT_EQ(UKnob::getKnobMode(), mode.second);
  }
  FKnobNode plain;
  // Set to a value other than the 0 that an empty text would give, so a read that fell back on
  // circular would be seen.
  UKnob::setKnobMode(2);
  ASSERT_TRUE(plain.readAttributes(UIAttributeList()));
  EXPECT_EQ(UKnob::getKnobMode(), 2) << "absent: unchanged";
  UKnob::setKnobMode(saved);
}

// Frame rows and columns take the scheme's margin for "margin" and "spacing" when absent,
// and their direction from the tag, not from "style".
TEST(UINodeClasses, FrameNodesTakeTheSchemesMarginAndTheirTagsDirection) {
  // The local reference can be given up at once, since UScheme keeps the default scheme alive and
  // the pointer stays usable for setMetric. The nodes look up the margin when they read, so the
  // default and its metric have to be set first.
  UScheme* scheme = new UScheme;
  UScheme::setDefault(scheme);
  scheme->dropReference();
  scheme->setMetric(UScheme::kMargin, 7);
  FFrameRowNode row;
  UIAttributeList in;
  in.setAttribute("width", "30");
  // Both direction bits are asked for here, vertical 2 and horizontal 1, and neither may reach the
  // style: the mask 3 below must find 0.
  in.setAttribute("style", "vertical|horizontal");
  ASSERT_TRUE(row.readAttributes(in));
  EXPECT_EQ(row.getWidth(), 30);
  EXPECT_EQ(row.getMargin(), 7);
  EXPECT_EQ(row.getSpacing(), 7);
  EXPECT_EQ(row.getStyle() & 3, 0);
  FFrameColNode col;
  UIAttributeList given;
  given.setAttribute("margin", "2");
  // A given 0 has to be kept as 0. It is not the same as an absent spacing, which would take the 7
  // of the scheme.
  given.setAttribute("spacing", "0");
  given.setAttribute("attach", "all");
  ASSERT_TRUE(col.readAttributes(given));
  EXPECT_EQ(col.getMargin(), 2);
  EXPECT_EQ(col.getSpacing(), 0);
  // The keyword all sets the four sides together: 0x100 | 0x200 | 0x400 | 0x800 = 0xF00.
  EXPECT_EQ(col.getAttach(), 0xF00);
  // The default scheme is program-wide, so it is released here, after the last node has read, to
  // keep the margin of 7 out of later tests.
  UScheme::releaseGlobals();
}

// speed is an attribute that neither node asks for by name in these tests. Such names must survive
// reading and writing in the control as well as in the animation, which reads the same list.
TEST(UINodeClasses, ControlAndAnimationKeepEveryAttribute) {
  UIAttributeList in;
  in.setAttribute("class", "UColorCell");
  in.setAttribute("speed", "7");
  in.setAttribute("name", "c");
  FControlNode control;
  ASSERT_TRUE(control.readAttributes(in));
  EXPECT_TRUE(control.isValid());
  UIAttributeList out;
  ASSERT_TRUE(control.writeAttributes(out));
  EXPECT_STREQ(out.getAttribute("speed"), "7");
  int32 speed = 0;
  EXPECT_TRUE(control.getIntegerAttribute("speed", speed));
  EXPECT_EQ(speed, 7);
  // Reading an empty list succeeds, and it is isValid that reports the missing class, so a control
  // has to be checked after it has been read.
  FControlNode classless;
  UIAttributeList none;
  ASSERT_TRUE(classless.readAttributes(none));
  EXPECT_FALSE(classless.isValid());

  FAnimationNode animation;
  ASSERT_TRUE(animation.readAttributes(in));
  UIAttributeList a;
  ASSERT_TRUE(animation.writeAttributes(a));
  EXPECT_STREQ(a.getAttribute("speed"), "7");
  // No bitmap was given, yet the animation writes the attribute with an empty text, so whoever
  // reads the output finds the name present.
  EXPECT_STREQ(a.getAttribute("bitmap"), "");
}
} // namespace
