/*
 * Holds the look of the user interface as tables of pens, brushes, fonts and metrics read by
 * index, plus a list of extra colours looked up by name. A new scheme starts with grey colours and
 * fixed metrics; resetToDefaults also fills in fonts, loadFromNode lays the nodes of a skin over
 * the tables, applyColorTheme does so with a list of colour entries, and the add...Nodes methods
 * write the tables back out as nodes. The default, current, active and dialog schemes are shared
 * pointers with counted references, and the getters of the last three fall back to the default
 * one.
 */
#include "UScheme.h"
#include "FStandIn.h"
#include "FClass.h"
#include "FSystemLanguage.h"
#include "FTerminator.h"
#include "MultiByteText.h"
#include "UCursor.h"
#include "UDrawDevice.h"
#include "UIResourceNodes.h"
#include <cstring>
#include <new>

namespace {
// Factory given to CM_DEFINE_CLASS below; answers null when there is no memory.
CmObject* newScheme() { return new (std::nothrow) UScheme; }

// The fixed grey defaults of the colour table.
constexpr int32 kGreyColors[UScheme::kColorCount] = {
    0xA0A0A0, 0xDEDEDE, 0xDEDEDE, 0x6E6E6E, 0xFFFFFF, 0x6E6E6E, 0x000000, 0xDEDEDE,
    0x787878, 0x000000, 0xDEDEDE, 0x787878, 0xEBEBEB, 0x000000, 0xA0A0A0, 0xDEDEDE,
    0x6E6E6E, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0, 0x000000, 0x787878, 0xDEDEDE, 0xDEDEDE,
    0x99C1FF, 0xFF0000, 0x000000, 0x000000, 0xEBEBEB, 0x000000, 0x0000FF, 0x99C1FF,
    0xFFFFC8, 0x000000, 0xDEDEDE, 0x0000FF, 0x787878, 0xA0A0A0, 0x000000};

// Same order as kMetricNames, so the first entry is "margin" with 8 and the third "buttonwidth"
// with 80. The scroll bar width here holds until initDefaultFonts puts the system's value in its
// place.
constexpr int32 kMetricDefaults[UScheme::kMetricCount] = {8,  22, 80, 20, 80, 2,  18, 16,
                                                          20, 20, 2,  2,  20, 50, 2};

// The position of a name is its colour index, shared with kGreyColors: "focus" is entry 24 and so
// starts as 0x99C1FF. A new colour needs its entry at the same place in both tables; a name left
// out at the end would leave a null pointer that colorIndexOf passes to strcmp.
constexpr const char* kColorNames[UScheme::kColorCount] = {"buttonface",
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

// One row of the font table: the name that fontIndexOf matches, then the face, size and style that
// initDefaultFonts copies into the font of the same index.
struct FontDefault {
  const char* name;
  const char* face;
  int32 size;
  int16 style;
};
// The order is the font index. initDefaultFonts picks out rows 2 and 4 by number, so moving rows
// changes which fonts it makes smaller.
constexpr FontDefault kFontDefaults[UScheme::kFontCount] = {
    {"message", "MS Sans Serif", 12, 0},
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

// The order is the metric index and has to stay in step with kMetricDefaults.
constexpr const char* kMetricNames[UScheme::kMetricCount] = {
    "margin",          "buttonheight",   "buttonwidth",   "datafieldheight",   "datafieldwidth",
    "datafieldborder", "scrollbarwidth", "listrowheight", "radiobuttonheight", "checkboxheight",
    "texteditframe",   "listboxframe",   "tabheight",     "tabwidth",          "taboverlap"};

// Exact, case-sensitive search; -1 stands for a null name as well as for an unknown one.
int32 indexIn(const char* name, const char* const* names, int32 count) {
  if (!name) return -1;
  for (int32 i = 0; i < count; ++i)
    if (std::strcmp(names[i], name) == 0) return i;
  return -1;
}

// Null means "not set" for these pointers: the getters then answer the default scheme, and
// getDefault makes one.
UScheme* gDefaultScheme = nullptr;
UScheme* gCurrentScheme = nullptr;
UScheme* gActiveScheme = nullptr;
UScheme* gDialogScheme = nullptr;

// A global takes the scheme with a reference and lets its old one go.
void hold(UScheme*& global, UScheme* scheme) {
  // Setting the same scheme again must leave its reference count as it is.
  if (global == scheme) return;
  // The new scheme is counted before the old one is let go, and the global is changed before the
  // drop, because dropping the last reference runs a destructor that looks at the globals.
  if (scheme) scheme->addReference();
  UScheme* old = global;
  global = scheme;
  if (old) old->dropReference();
}

bool releaseSchemes() {
  UScheme::releaseGlobals();
  return true;
}
FTerminator gSchemeTerminator(releaseSchemes, "UScheme");
} // namespace

CM_DEFINE_CLASS(UScheme, CmObject, newScheme, 0)

UScheme::UScheme() {
  // The list owns its entries, so setNamedColor hands over the reference of a new entry and drops
  // it itself only when append fails.
  namedColors_.setOwnership(CmContainer::kOwning);
  setGreyColors();
  for (int32 i = 0; i < kMetricCount; ++i) metrics_[i] = kMetricDefaults[i];
}

// Pen and brush of an index are always written as a pair with the same colour, as in setColor;
// getColor relies on this, since it reads the brush alone.
void UScheme::setGreyColors() {
  for (int32 i = 0; i < kColorCount; ++i) {
    UColor c(kGreyColors[i]);
    pens_[i] = UPen(c);
    brushes_[i] = UBrush(c);
  }
}

// The base is built afresh instead of copied, so the new scheme does not take over the other one's
// object state. Tables are copied by value and named colours are cloned one by one, so a later
// change of a named colour in one scheme leaves the other alone. An entry that cannot be cloned or
// appended for lack of memory is left out of the copy.
UScheme::UScheme(const UScheme& other)
    : CmObject(), transparentColor_(other.transparentColor_), customised_(other.customised_) {
  for (int32 i = 0; i < kColorCount; ++i) {
    pens_[i] = other.pens_[i];
    brushes_[i] = other.brushes_[i];
  }
  for (int32 i = 0; i < kFontCount; ++i) fonts_[i] = other.fonts_[i];
  for (int32 i = 0; i < kMetricCount; ++i) metrics_[i] = other.metrics_[i];
  namedColors_.setOwnership(CmContainer::kOwning);
  for (int32 i = 0; i < other.namedColors_.count(); ++i)
    if (CmObject* copy = other.namedColors_.at(i)->clone())
      if (!namedColors_.append(copy)) copy->dropReference();
}

UScheme::~UScheme() {
  // The globals hold references; a scheme that never was counted still leaves none behind.
  for (UScheme** global : {&gDefaultScheme, &gCurrentScheme, &gActiveScheme})
    if (*global == this) *global = nullptr;
}

CmObject* UScheme::clone() const { return new (std::nothrow) UScheme(*this); }

UScheme* UScheme::getDefault() {
  // Without an application that made one, the first use makes it; it is kept until the
  // globals are released.
  if (!gDefaultScheme) gDefaultScheme = new (std::nothrow) UScheme;
  // Without memory for it a scheme in static storage stands in.
  if (!gDefaultScheme) gDefaultScheme = StaticStandIn<UScheme>();
  return gDefaultScheme;
}

// While no current scheme is set, a later setDefault changes the answer here too.
UScheme* UScheme::getCurrent() { return gCurrentScheme ? gCurrentScheme : getDefault(); }

UScheme* UScheme::getActive() { return gActiveScheme ? gActiveScheme : getDefault(); }

void UScheme::setDefault(UScheme* scheme) { hold(gDefaultScheme, scheme); }

UScheme* UScheme::getDialogScheme() { return gDialogScheme ? gDialogScheme : getDefault(); }
void UScheme::setDialogScheme(UScheme* scheme) { hold(gDialogScheme, scheme); }

void UScheme::setCurrent(UScheme* scheme) { hold(gCurrentScheme, scheme); }

void UScheme::setActive(UScheme* scheme) { hold(gActiveScheme, scheme); }

// Makes the scheme current for a while. The answer is the raw global, which may be null, and not
// the default that getCurrent would give. It carries an extra reference, because setCurrent drops
// the global's own one and could otherwise delete the scheme before it is put back. Pair each call
// with restoreCurrent.
UScheme* UScheme::switchCurrent(UScheme* scheme) {
  UScheme* saved = gCurrentScheme;
  if (saved) saved->addReference();
  setCurrent(scheme);
  return saved;
}

// Takes back what switchCurrent answered: setCurrent counts the scheme for the global first, then
// the caller's reference is dropped. Null puts back the unset state, in which the default scheme
// is used.
void UScheme::restoreCurrent(UScheme* saved) {
  setCurrent(saved);
  if (saved) saved->dropReference();
}

// A later call of getDefault, or of getCurrent or getActive, makes a new default scheme.
void UScheme::releaseGlobals() {
  hold(gActiveScheme, nullptr);
  hold(gCurrentScheme, nullptr);
  hold(gDefaultScheme, nullptr);
}

// The reference points into the scheme's own table: it shows later setColor calls and is valid
// only as long as the scheme lives.
const UColor& UScheme::getColor(int32 index) const {
  return brushes_[clampIndex(index, kColorCount)].color;
}
const UBrush& UScheme::getBrush(int32 index) const {
  return brushes_[clampIndex(index, kColorCount)];
}
const UPen& UScheme::getPen(int32 index) const { return pens_[clampIndex(index, kColorCount)]; }
const UFont& UScheme::getFont(int32 index) const { return fonts_[clampIndex(index, kFontCount)]; }
int32 UScheme::getMetric(int32 index) const { return metrics_[clampIndex(index, kMetricCount)]; }
// An index out of range is ignored, whereas the getters pass theirs through clampIndex and still
// answer an entry.
void UScheme::setMetric(int32 index, int32 value) {
  if (index >= 0 && index < kMetricCount) metrics_[index] = value;
}

int32 UScheme::colorIndexOf(const char* name) {
  if (!name) return -1;
  for (int32 i = 0; i < kColorCount; ++i)
    if (std::strcmp(kColorNames[i], name) == 0) return i;
  return -1;
}

const char* UScheme::colorNameAt(int32 index) {
  return index >= 0 && index < kColorCount ? kColorNames[index] : nullptr;
}

void UScheme::setColor(int32 index, const UColor& color) {
  if (index < 0 || index >= kColorCount) return;
  pens_[index] = UPen(color);
  brushes_[index] = UBrush(color);
}

// Searches the extra colours only, not the fixed table: a skin's "focus" colour goes into the
// table through loadFromNode and is not found here by that name. On a miss `out` keeps its value,
// which the getNamed... methods use to fill in their fallback.
bool UScheme::lookupColor(const char* name, UColor& out) const {
  if (!name) return false;
  const FString wanted(name);
  for (int32 i = 0; i < namedColors_.count(); ++i) {
    auto* entry = static_cast<USkinColorEntry*>(namedColors_.at(i));
    if (entry->name.isEqual(wanted)) {
      out = entry->color;
      return true;
    }
  }
  return false;
}

// An entry of the same name is overwritten in place, so names stay unique in the list. Without
// memory the colour is silently not stored.
void UScheme::setNamedColor(const char* name, const UColor& color) {
  if (!name) return;
  const FString wanted(name);
  for (int32 i = 0; i < namedColors_.count(); ++i) {
    auto* entry = static_cast<USkinColorEntry*>(namedColors_.at(i));
    if (entry->name.isEqual(wanted)) {
      entry->color = color;
      return;
    }
  }
  auto* entry = new (std::nothrow) USkinColorEntry(name, color);
  if (entry && !namedColors_.append(entry)) entry->dropReference();
}

int32 UScheme::fontIndexOf(const char* name) {
  if (!name) return -1;
  for (int32 i = 0; i < kFontCount; ++i)
    if (std::strcmp(kFontDefaults[i].name, name) == 0) return i;
  return -1;
}

const char* UScheme::fontNameAt(int32 index) {
  return index >= 0 && index < kFontCount ? kFontDefaults[index].name : nullptr;
}

int32 UScheme::metricIndexOf(const char* name) { return indexIn(name, kMetricNames, kMetricCount); }

const char* UScheme::metricNameAt(int32 index) {
  return index >= 0 && index < kMetricCount ? kMetricNames[index] : nullptr;
}

// Named colours are dropped along with the table values, so lookups by name go to their fallbacks
// afterwards. Variables bound with bindColor are not written.
bool UScheme::resetToDefaults() {
  customised_ = false;
  namedColors_.removeAll();
  initDefaultColors();
  initDefaultFonts();
  return true;
}

bool UScheme::initDefaultFonts() {
  const bool doubleByte = IsMultiByteLanguage(FSystemLanguage::systemIndex());
  for (int32 i = 0; i < kFontCount; ++i) {
    const FontDefault& d = kFontDefaults[i];
    UFont& font = fonts_[i];
    font.setColor(UColor::standard(0));
    // With a multi-byte system language "smalllabel" goes from 11 to 10 and "data" from 12 to 11;
    // the other fonts keep their table size.
    font.setSize(doubleByte && (i == 2 || i == 4) ? d.size - 1 : d.size);
    font.setStyle(d.style);
    // The font keeps its family; just the face within it is replaced.
    font.setFace(font.getFamily(), d.face);
  }
  metrics_[kScrollBarWidth] = systemScrollBarWidth();
  return true;
}

namespace {
// The bound colours, by name; a few at most, so a small fixed table.
struct BoundSchemeColor {
  // Room for 31 characters and the terminating zero; bindColor refuses longer names.
  char name[32];
  // Points at the caller's variable, which must outlive the binding. Null marks the slot as free,
  // whatever is left in the name.
  UColor* colour;
};
BoundSchemeColor gBoundSchemeColors[8];

void setBoundSchemeColor(const char* name, const UColor& color) {
  for (BoundSchemeColor& b : gBoundSchemeColors)
    if (b.colour && std::strcmp(b.name, name) == 0) *b.colour = color;
}
} // namespace

// Ties a variable to a colour name so that loadFromNode writes the skin's colour into it; binding
// itself does not change the variable. Binding a name again replaces its variable, and a null
// colour frees the slot. Answers false for a null, empty or too long name, or when all eight slots
// hold other names.
bool UScheme::bindColor(const char* name, UColor* colour) {
  if (!name || !*name || std::strlen(name) >= sizeof(BoundSchemeColor::name)) return false;
  BoundSchemeColor* free = nullptr;
  for (BoundSchemeColor& b : gBoundSchemeColors) {
    if (b.colour && std::strcmp(b.name, name) == 0) {
      b.colour = colour;
      return true;
    }
    // The first free slot is only remembered here, since the name may still turn up in a later
    // slot and must not be bound twice.
    if (!b.colour && !free) free = &b;
  }
  // Unbinding a name that was not bound counts as done.
  if (!colour) return true;
  if (!free) return false;
  std::strcpy(free->name, name);
  free->colour = colour;
  return true;
}

// Lays the child nodes over the present values in document order, so the last of several nodes
// with one name wins and anything not mentioned stays. Other node types are skipped. Even a null
// node marks the scheme as customised and answers true.
bool UScheme::loadFromNode(const FTagNode* node) {
  customised_ = true;
  if (!node) return true;
  for (int32 i = 0; i < node->countChildren(); ++i) {
    const FTagNode* child = node->childAt(i);
    const char* name = child->getName().text();
    switch (child->getType()) {
      case FCursorNode::kType: {
        int32 index = -1;
        for (int32 c = 0; c < UCursor::kStandardCount && index < 0; ++c)
          if (const char* standard = UCursor::getStandardName(c))
            if (std::strcmp(standard, name) == 0) index = c;
        UCursor* cursor = static_cast<const FCursorNode*>(child)->getCursor();
        // Standard cursors are set through a static method and so are shared by all schemes,
        // unlike the colours, sizes and fonts here.
        if (index >= 0 && cursor) UCursor::setStandard(index, cursor);
        break;
      }
      case FColorNode::kType: {
        const UColor& color = static_cast<const FColorNode*>(child)->getColor();
        const int32 index = colorIndexOf(name);
        // A name from the fixed table changes its pen and brush; any other name becomes a named
        // colour of the scheme.
        if (index >= 0)
          setColor(index, color);
        else
          setNamedColor(name, color);
        // Done for both kinds of name, so a variable can be bound to a fixed colour as well as to
        // an extra one.
        setBoundSchemeColor(name, color);
        break;
      }
      case FSizeNode::kType: {
        const int32 index = metricIndexOf(name);
        if (index >= 0) metrics_[index] = static_cast<const FSizeNode*>(child)->getValue();
        break;
      }
      case FFontNode::kType: {
        const int32 index = fontIndexOf(name);
        auto* fontNode = static_cast<const FFontNode*>(child);
        UFont font;
        // The family is tried first and the face only if that fails. A separate font takes the
        // result, so the scheme's font stays as it was when neither works.
        if (index >= 0 && (fontNode->fontFromFamily(font) || fontNode->fontFromFace(font)))
          fonts_[index] = font;
        break;
      }
      default: break;
    }
  }
  return true;
}

bool UScheme::applyColorTheme(const CmLinkedList& items) {
  customised_ = true;
  for (int32 i = 0; i < items.count(); ++i) {
    // The items are colour entries (which answer the class identity of CmObject).
    auto* item = static_cast<const USkinColorEntry*>(items.at(i));
    // Entries without the "scheme." prefix are passed over. The 7 is the length of that prefix:
    // "scheme.focus" leaves "focus", which is colour index 24. Unlike in loadFromNode, an unknown
    // name is dropped and bound variables are not written.
    if (!item || item->name.compareN("scheme.", 7) != 0) continue;
    const int32 index = colorIndexOf(item->name.text() + 7);
    if (index >= 0) setColor(index, item->color);
  }
  return true;
}

namespace {
// Shared by the three add...Nodes methods: `make` answers a new node for an index, or null without
// memory. Without `replace` the new nodes go behind those already there, even if names repeat. A
// failure stops the work and answers false, but the nodes removed or added up to then are not put
// back.
template <typename Make>
bool addNodes(FTagNode* node, bool replace, int32 type, int32 count, Make make) {
  if (!node) return false;
  // Runs from the last child to the first, so that removing one does not shift the children still
  // to be looked at.
  if (replace) {
    // The old nodes are deleted: the scheme's own take their place.
    for (int32 i = node->countChildren() - 1; i >= 0; --i) {
      FTagNode* child = node->childAt(i);
      if (child->getType() != type) continue;
      node->removeChild(child);
      delete child;
    }
  }
  for (int32 i = 0; i < count; ++i) {
    FTagNode* child = make(i);
    // The parent has the child once addChild succeeds; until then it belongs to this loop and is
    // deleted on failure.
    if (!child || !node->addChild(child)) {
      delete child;
      return false;
    }
  }
  return true;
}
} // namespace

bool UScheme::addColorNodes(FTagNode* node, bool replace) const {
  return addNodes(node, replace, FColorNode::kType, kColorCount, [this](int32 i) -> FTagNode* {
    return new (std::nothrow) FColorNode(colorNameAt(i), getColor(i));
  });
}

bool UScheme::addSizeNodes(FTagNode* node, bool replace) const {
  return addNodes(node, replace, FSizeNode::kType, kMetricCount, [this](int32 i) -> FTagNode* {
    return new (std::nothrow) FSizeNode(metricNameAt(i), getMetric(i));
  });
}

bool UScheme::addFontNodes(FTagNode* node, bool replace) const {
  return addNodes(node, replace, FFontNode::kType, kFontCount, [this](int32 i) -> FTagNode* {
    auto* font = new (std::nothrow) FFontNode;
    if (font) {
      font->setName(fontNameAt(i));
      font->setFromFont(getFont(i));
    }
    return font;
  });
}

void UScheme::prepareWindow(UWindow*, int32) {}

// The three getNamed... methods differ in their fallback for an unknown name: a standard colour
// here, an entry of this scheme's table in the next, and a plain RGB value in the last. `out` is
// therefore set in each case.
void UScheme::getNamedColor(const char* name, int32 standardIndex, UColor& out) const {
  if (!lookupColor(name, out)) out = UColor::standard(standardIndex);
}

void UScheme::getNamedSchemeColor(const char* name, int32 colorIndex, UColor& out) const {
  if (!lookupColor(name, out)) out = getColor(colorIndex);
}

void UScheme::getNamedColorRGB(const char* name, int32 rgb, UColor& out) const {
  if (!lookupColor(name, out)) out = UColor(rgb);
}
