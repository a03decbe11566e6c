// The tag table of UI descriptions: the row index is the node's type number.
#include "FTagNode.h"
#include "UIDescription.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include <algorithm>
#include <cstring>

namespace {
using Factory = FTagNode* (*)();
// Gives each node class a plain function pointer of the same type for the table. The nothrow form
// answers null when memory runs out, and T needs a constructor without arguments.
template <typename T>
FTagNode* make() {
  return new (std::nothrow) T;
}

// A null factory marks a tag that has a name and a type number but no node class to create here.
struct TagRow {
  const char* tag;
  Factory factory;
};

// The order is part of the contract: "bitmap" is row 8, so it must stay the ninth entry, and a row
// inserted in the middle would shift the types after it. With fewer rows than kTypeCount the rest
// would be filled with null tags, which the sort below hands to strcmp.
constexpr TagRow kTags[FTagNode::kTypeCount] = {
    {"unknown", make<FTagNode>},
    {"comment", make<FCommentNode>},
    {"skin", make<FSkinNode>},
    {"header", make<FHeaderNode>},
    {"info", make<FInfoNode>},
    {"include", make<FIncludeNode>},
    {"resources", make<FResourcesNode>},
    {"res", make<FResNode>},
    {"bitmap", make<FBitmapNode>},
    {"filmstrip", make<FFilmStripNode>},
    {"dbitmap", make<FDynamicBitmapNode>},
    {"themebitmap", make<FThemeBitmapNode>},
    {"collection", make<FCollectionNode>},
    {"section", make<FSectionNode>},
    {"cursor", make<FCursorNode>},
    {"animation", make<FAnimationNode>},
    {"fontresource", nullptr},
    {"bitmapfont", make<FBitmapFontNode>},
    {"shape", make<FShapeNode>},
    {"area", make<FAreaNode>},
    {"preset", make<FPresetNode>},
    {"scheme", make<FSchemeNode>},
    {"color", make<FColorNode>},
    {"size", make<FSizeNode>},
    {"brush", nullptr},
    {"pen", nullptr},
    {"translations", make<FTranslationsNode>},
    {"scripts", make<FScriptsNode>},
    {"script", make<FScriptNode>},
    {"definitions", make<FDefinitionsNode>},
    {"define", make<FDefinitionNode>},
    {"customsettings", make<FCustomSettingsNode>},
    {"customitem", make<FCustomItemNode>},
    {"customgroup", make<FCustomGroupNode>},
    {"templates", make<FTemplatesNode>},
    {"frame", make<FFrameNode>},
    {"row", make<FFrameRowNode>},
    {"col", make<FFrameColNode>},
    {"font", make<FFontNode>},
    {"variant", make<FVariantNode>},
    {"controller", make<FControllerNode>},
    {"separated", make<FSeparatorViewNode>},
    {"property", make<FPropertyNode>},
    {"for", make<FForLoopNode>},
    {"set", make<FConditionNode>},
    {"view", make<FViewNode>},
    {"template", make<FTemplateNode>},
    {"control", make<FControlNode>},
    {"align", make<FAlignViewNode>},
    {"alternative", make<FAlternateViewNode>},
    {"button", make<FButtonNode>},
    {"helpbutton", make<FHelpButtonNode>},
    {"switch", make<FSwitchNode>},
    {"checkbox", make<FCheckBoxNode>},
    {"radiobutton", make<FRadioButtonNode>},
    {"radiogroup", make<FRadioGroupNode>},
    {"scrollbar", make<FScrollBarNode>},
    {"slider", make<FSliderNode>},
    {"knob", make<FKnobNode>},
    {"text", make<FTextDisplayNode>},
    {"edit", make<FEditNode>},
    {"valuebox", make<FValueBoxNode>},
    {"rationalbox", make<FRationalBoxNode>},
    {"updownbox", make<FUpDownBoxNode>},
    {"optmenu", make<FOptionMenuNode>},
    {"opttoggle", make<FOptionToggleNode>},
    {"bitmaptext", make<FBitmapTextDisplayNode>},
    {"image", make<FImageNode>},
    {"label", make<FLabelNode>},
    {"textview", make<FTextViewNode>},
    {"expandable", make<FExpandViewNode>},
    {"rowcol", make<FRowColumnNode>},
    {"rack", make<FRackViewNode>},
    {"bitmapscale", make<FBitmapScaleNode>},
    {"bitmapdisplay", make<FBitmapDisplayNode>},
    {"decor", make<FFrameDecorNode>},
    {"multipane", make<FMultiPaneNode>},
    {"listbox", make<FListBoxNode>},
    {"progressbar", make<FProgressBarNode>},
    {"bitmapradiobutton", make<FBitmapRadioButtonNode>},
    {"graphics", make<FGraphicsViewNode>},
    {"a", make<FLinkViewNode>},
    {"customview", make<FCustomViewNode>},
    {"scrolldisplay", make<FScrollDisplayNode>},
    {"texteditor", make<FTextEditorNode>},
    {"pathselector", make<FPathSelectorNode>},
    {"matrix", make<FMatrixViewNode>},
    {"columns", make<FColumnListNode>},
    {"column", make<FColumnNode>},
};
} // namespace

// Any int32 may be passed; a number outside the table gives null.
const char* UITagName(int32 type) {
  return type >= 0 && type < FTagNode::kTypeCount ? kTags[type].tag : nullptr;
}

namespace {
// The rows in the order of their tags, for a binary search (every tag is distinct).
struct SortedTags {
  int32 rows[FTagNode::kTypeCount];
  SortedTags() {
    for (int32 i = 0; i < FTagNode::kTypeCount; ++i) rows[i] = i;
    // Sorts row numbers and leaves kTags alone, since the table itself must stay in type order.
    // The comparison has to be the same strcmp that UITagType searches with.
    std::sort(rows, rows + FTagNode::kTypeCount,
              [](int32 a, int32 b) { return std::strcmp(kTags[a].tag, kTags[b].tag) < 0; });
  }
};
// The index is built on the first call and kept from then on; the language makes the
// initialization of a local static run once, even with several threads.
const SortedTags& sortedTags() {
  static const SortedTags sorted;
  return sorted;
}
} // namespace

// The reverse of UITagName. The match is exact, including case, and null or an unknown tag gives
// -1. A tag without a factory is still found: "brush" gives 24.
int32 UITagType(const char* tag) {
  if (!tag) return -1;
  const SortedTags& s = sortedTags();
  // Both bounds are inclusive. With 89 rows the search starts with 0 and 88 and probes 44 first;
  // it ends without a hit once low passes high.
  int32 low = 0, high = FTagNode::kTypeCount - 1;
  while (low <= high) {
    const int32 mid = low + (high - low) / 2;
    const int32 c = std::strcmp(kTags[s.rows[mid]].tag, tag);
    if (c == 0) return s.rows[mid];
    // The probed tag sorts before the wanted one, so the search goes on in the upper half.
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

// Null has three causes the caller can't tell apart: a type outside the table, a row without a
// factory such as 24, or no memory. Otherwise the caller receives a new node.
FTagNode* createNodeOfType(int32 type) {
  if (type < 0 || type >= FTagNode::kTypeCount || !kTags[type].factory) return nullptr;
  return kTags[type].factory();
}
