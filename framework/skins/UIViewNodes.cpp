/*
 * Moves the fields of the view nodes between the objects and the text attributes of a
 * UIAttributeList. The readAttributes overrides run the base class first and stop if it fails,
 * then turn keywords, numbers and text into members; the writeAttributes overrides format those
 * members back under the same attribute names. Style words go through keyword tables, so reading
 * and writing must use the same table and the same split of bits. Spacing given as an expression
 * is kept as text until resolve() can evaluate it, and FControlNode keeps a whole copy of its
 * attribute list instead of separate fields.
 */
#include "UIViewNodes.h"
#include "UIAttributeList.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UKnob.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UWindowShape.h"
#include <cstring>

using namespace uikeys;

namespace {
// Turns a missing attribute into an empty string, so the text members are never assigned a null
// pointer. After reading, an absent attribute and an empty one look the same.
const char* viewNodesTextOf(const UIAttributeList& list, const char* name) {
  const char* t = list.getAttribute(name);
  return t ? t : "";
}

// The background brush of "bgcolor" (the old one released first), and its colour text back.
void readBackground(const UIAttributeList& list, UBrush*& brush, UColor& color) {
  // A node may be read more than once, so the reference held from the previous read is given up
  // before a new brush is made.
  if (brush) brush->dropReference();
  // The pointer must be cleared here because the code below may not assign it. Otherwise a list
  // without "bgcolor" would leave a dangling pointer that the node's destructor drops again.
  brush = nullptr;
  UColor read;
  // Reading into a local keeps the caller's colour unchanged when there is no usable "bgcolor"; a
  // null brush then marks the background as absent.
  if (list.getColorAttribute("bgcolor", read)) {
    color = read;
    brush = new (std::nothrow) UBrush(read);
  }
}

// The brush pointer decides whether there is a background, not the colour, which may still hold a
// value from an earlier read. A null brush is written as an empty "bgcolor".
bool writeBackground(UIAttributeList& list, const UBrush* brush, const UColor& color) {
  return brush ? list.setColorAttribute("bgcolor", color) : list.setAttribute("bgcolor", "");
}
} // namespace

// Table is a template argument, so reading and writing are bound to one keyword table at compile
// time and cannot drift apart.
template <const UIKeyword* Table>
bool FFlagStyleViewNode<Table>::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), Table);
  return true;
}

template <const UIKeyword* Table>
bool FFlagStyleViewNode<Table>::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("style", formatFlags(style_, Table));
}

// The member bodies live in this source file, so other sources can link only against the tables
// instantiated here. A node type with a new table needs its own line in this group.
template class FFlagStyleViewNode<kAlternativeOptions>;
template class FFlagStyleViewNode<kUpDownBoxOptions>;
template class FFlagStyleViewNode<kProgressBarOptions>;

// The attribute name comes from the member attribute_, so one implementation serves nodes that
// differ only in which attribute carries their text. It must be set before reading or writing.
bool FTextAttributeViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  text_ = viewNodesTextOf(list, attribute_);
  return true;
}

// The && chain stops at the first failure, as in the other writers here, so a false result can
// leave the list partly filled.
bool FTextAttributeViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute(attribute_, text_);
}

// Gives up the reference taken in setWindowShape().
FTemplateNode::~FTemplateNode() {
  if (shape_) shape_->release();
}

// The node shares ownership of the shape: it adds its own reference, and the caller keeps the one
// it already had. Passing null detaches the current shape.
void FTemplateNode::setWindowShape(UComplexWindowShape* shape) {
  if (shape == shape_) return;
  // The new shape is retained before the old one is released, so a new shape that is kept alive
  // only through the old one survives the exchange.
  if (shape) shape->addRef();
  if (shape_) shape_->release();
  shape_ = shape;
}

// Only the name of the shape is read here; the shape object itself arrives through
// setWindowShape() and is not touched by reading.
bool FTemplateNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  background_ = viewNodesTextOf(list, "background");
  shapeName_ = viewNodesTextOf(list, "shape");
  buttons_ = parseFlags(list.getAttribute("buttons"), kTemplateButtons);
  const char* style = list.getAttribute("style");
  // The same "style" text is parsed twice: once for the single kind, once for the independent
  // option flags. The kind bits are also merged into style_, so kind_ and style_ must be changed
  // together.
  kind_ = parseChoice(style, kTemplateKind);
  style_ = parseFlags(style, kTemplateOptions) | kind_;
  backgroundStyle_ = parseFlags(list.getAttribute("background-style"), kImageOptions);
  list.getRectAttribute("sizelimit", sizeLimit_);
  help_ = viewNodesTextOf(list, "help");
  return true;
}

// The kind bits are masked out of style_ before the flags are formatted, because the kind is
// written as its own keyword. With kind_ 1 and style_ 9, the kind is formatted from 1 and the
// options from 8.
bool FTemplateNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("background", background_) &&
         list.setAttribute("shape", shapeName_) &&
         list.setAttribute("buttons", formatFlags(buttons_, kTemplateButtons)) &&
         list.setAttribute("style", joinKeywords(formatChoice(kind_, kTemplateKind),
                                                 formatFlags(style_ & ~kind_, kTemplateOptions))) &&
         list.setAttribute("background-style", formatFlags(backgroundStyle_, kImageOptions)) &&
         list.setRectAttribute("sizelimit", sizeLimit_) && list.setAttribute("help", help_);
}

// The node owns the attribute list cloned in readAttributes().
FControlNode::~FControlNode() { delete attributes_; }

// Keeps a private clone of the complete list, because the getters below look attributes up by name
// on demand. A repeated read replaces the previous clone, and a failed clone makes the read fail.
bool FControlNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  delete attributes_;
  attributes_ = list.clone();
  return attributes_ != nullptr;
}

// The stored attributes are copied in first, and FViewNode writes its own fields afterwards, so
// the node's current state is applied on top of what was read earlier.
bool FControlNode::writeAttributes(UIAttributeList& list) const {
  if (attributes_ && !list.copyAttributes(*attributes_)) return false;
  if (!FViewNode::writeAttributes(list)) return false;
  // "class" is written even when the node has none, as an empty value, so the attribute is present
  // in the output either way.
  if (!attributes_ || !attributes_->getAttribute("class")) return list.setAttribute("class", "");
  return true;
}

// Tests that "class" is present, not that it has text. An empty class name passes here, while
// getClassName() returns false for it.
bool FControlNode::isValid() const { return attributes_ && attributes_->getAttribute("class"); }

// An attribute that is present but empty counts as not found. The output is overwritten in both
// cases, so a default placed in it by the caller does not survive.
bool FControlNode::getCustomAttribute(const char* name, FString& out) const {
  out = getAttributeText(name);
  return !out.isEmpty();
}

// Works before any list has been read: without a stored copy the result is simply empty.
FString FControlNode::getAttributeText(const char* name) const {
  const char* t = attributes_ ? attributes_->getAttribute(name) : nullptr;
  return FString(t ? t : "");
}

// The result says whether the attribute has text. The value is replaced only when scanDecimal
// accepts that text, so callers should put their default in it beforehand.
bool FControlNode::getIntegerAttribute(const char* name, int32& value) const {
  const char* t = attributes_ ? attributes_->getAttribute(name) : nullptr;
  if (!t || !*t) return false;
  int32 pos = 0, v = 0;
  if (uivalues::scanDecimal(t, pos, v)) value = v;
  return true;
}

// Leaves the output untouched when "just" is missing or empty, unlike the style getters below,
// which clear theirs first.
bool FControlNode::getJust(int32& just) const {
  const char* t = attributes_ ? attributes_->getAttribute("just") : nullptr;
  if (!t || !*t) return false;
  just = parseJustify(t, 0);
  return true;
}

// The style is set to 0 before the test, so it is defined even when the function returns false.
bool FControlNode::getTextStyle(int32& style) const {
  const char* t = attributes_ ? attributes_->getAttribute("style") : nullptr;
  style = 0;
  if (!t || !*t) return false;
  style = parseFlags(t, kTextOptions);
  return true;
}

// Adds the edit flags to the text flags parsed from the same attribute. Using attributes_ without
// a null test is fine here because getTextStyle() returns true only when the list exists and
// "style" has text.
bool FControlNode::getEditStyle(int32& style) const {
  if (!getTextStyle(style)) return false;
  style |= parseFlags(attributes_->getAttribute("style"), kEditOptions);
  return true;
}

// Combines one mode with any number of option flags, the same composition that
// FSwitchNode::readAttributes() stores in its style_.
bool FControlNode::getSwitchStyle(int32& style) const {
  const char* t = attributes_ ? attributes_->getAttribute("style") : nullptr;
  style = 0;
  if (!t || !*t) return false;
  style = parseChoice(t, kSwitchMode) | parseFlags(t, kSwitchOptions);
  return true;
}

bool FControlNode::getClassName(FString& out) const { return getCustomAttribute("class", out); }

bool FAlignViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), kAlignOptions);
  // A style without a recognised flag would leave the node with no alignment at all, so 0 is
  // replaced by 3, which sets the two lowest bits. A later write therefore formats 3, not an empty
  // style.
  if (style_ == 0) style_ = 3;
  return true;
}

bool FAlignViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", formatFlags(style_, kAlignOptions));
}

// A missing "style" keeps the current style_, while the text members and the event scripts are
// reset to empty when their attributes are missing.
bool FSwitchNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  if (const char* style = list.getAttribute("style"))
    style_ = parseChoice(style, kSwitchMode) | parseFlags(style, kSwitchOptions);
  just_ = parseJustify(list.getAttribute("just"), 0);
  bitmap_ = viewNodesTextOf(list, "bitmap");
  icon_ = viewNodesTextOf(list, "icon");
  blink_ = viewNodesTextOf(list, "blink");
  // The position in kSwitchEvents is the index in events_. Writing uses the same pairing, so
  // reordering that table changes which script sits in which slot.
  for (int32 i = 0; i < 6; ++i) events_[i] = viewNodesTextOf(list, kSwitchEvents[i]);
  list.getPointAttribute("offset", offset_);
  return true;
}

bool FSwitchNode::writeAttributes(UIAttributeList& list) const {
  if (!FViewNode::writeAttributes(list)) return false;
  // The low byte of style_ holds the mode and the higher bits hold the options, so the two are
  // separated by mask. A style_ of 0x102 is formatted as mode 2 plus flags 0x100; an option bit
  // within the low byte would be taken as part of the mode.
  const FString style = joinKeywords(formatChoice(style_ & 0xFF, kSwitchMode),
                                     formatFlags(style_ & ~0xFF, kSwitchOptions));
  // A just_ of 0 is written as an empty value without consulting the table.
  bool ok = list.setAttribute("style", style) &&
            list.setAttribute("just", just_ == 0 ? FString() : formatFlags(just_, kJustify)) &&
            list.setAttribute("bitmap", bitmap_) && list.setAttribute("icon", icon_) &&
            list.setAttribute("blink", blink_);
  // The ok test in the loop condition ends the writing at the first event that fails, and "offset"
  // is then not written either.
  for (int32 i = 0; i < 6 && ok; ++i) ok = list.setAttribute(kSwitchEvents[i], events_[i]);
  return ok && list.setPointAttribute("offset", offset_);
}

bool FSwitchNode::hasEventScripts() const {
  for (const FString& e : events_)
    if (!e.isEmpty()) return true;
  return false;
}

// As in FSwitchNode, style_ changes only if the list has a "style", so a kind set earlier stays in
// force without one.
bool FCheckBoxNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  if (const char* style = list.getAttribute("style"))
    style_ = parseChoice(style, kCheckBoxKind) | parseFlags(style, kCheckBoxOptions);
  bitmap_ = viewNodesTextOf(list, "bitmap");
  return true;
}

bool FCheckBoxNode::writeAttributes(UIAttributeList& list) const {
  // Bit 0 is the kind and the remaining bits are options. A style_ of 5 splits into kind 1 and
  // flags 4, so no option keyword may use bit 0.
  const FString style = joinKeywords(formatChoice(style_ & 1, kCheckBoxKind),
                                     formatFlags(style_ & ~1, kCheckBoxOptions));
  return FViewNode::writeAttributes(list) && list.setAttribute("style", style) &&
         list.setAttribute("bitmap", bitmap_);
}

// The alignment is a single choice rather than a set of flags, so it is parsed and formatted with
// the choice functions.
bool FRadioGroupNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  align_ = parseChoice(list.getAttribute("align"), kRadioGroupAlign);
  bitmaps_ = viewNodesTextOf(list, "bitmaps");
  list.readIntAttribute("spacing", spacing_);
  return true;
}

bool FRadioGroupNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("align", formatChoice(align_, kRadioGroupAlign)) &&
         list.setAttribute("bitmaps", bitmaps_) && list.setIntAttribute("spacing", spacing_);
}

bool FScrollBarNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseChoice(list.getAttribute("style"), kScrollBarOrientation);
  bitmaps_ = viewNodesTextOf(list, "bitmaps");
  return true;
}

bool FScrollBarNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", formatChoice(style_, kScrollBarOrientation)) &&
         list.setAttribute("bitmaps", bitmaps_);
}

// Orientation and options share the one "style" attribute but come from separate tables. Both
// results are merged into style_, and writing passes the whole of style_ through each table again.
bool FSliderNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  const char* style = list.getAttribute("style");
  style_ = parseFlags(style, kSliderOrientation) | parseFlags(style, kSliderOptions);
  handle_ = viewNodesTextOf(list, "handle");
  background_ = viewNodesTextOf(list, "background");
  bitmap_ = viewNodesTextOf(list, "bitmap");
  list.getPointAttribute("offset", offset_);
  list.getColorAttribute("stripcolor", stripColor_);
  return true;
}

bool FSliderNode::writeAttributes(UIAttributeList& list) const {
  const FString style =
      joinKeywords(formatFlags(style_, kSliderOrientation), formatFlags(style_, kSliderOptions));
  return FViewNode::writeAttributes(list) && list.setAttribute("style", style) &&
         list.setAttribute("handle", handle_) && list.setAttribute("background", background_) &&
         list.setAttribute("bitmap", bitmap_) && list.setPointAttribute("offset", offset_) &&
         list.setColorAttribute("stripcolor", stripColor_);
}

bool FKnobNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  // The knob mode is the program's, for every knob; it is not a field of the node.
  if (const char* mode = list.getAttribute("knobmode"))
    UKnob::setKnobMode(static_cast<int16>(parseChoice(mode, kKnobMode)));
  bitmap_ = viewNodesTextOf(list, "bitmap");
  // A knob with a bitmap does not read its handle, background or offset; those members keep what
  // they had. The bitmap therefore has to be read first.
  if (bitmap_.isEmpty()) {
    handle_ = viewNodesTextOf(list, "handle");
    background_ = viewNodesTextOf(list, "background");
    list.getPointAttribute("offset", offset_);
  }
  style_ = parseFlags(list.getAttribute("style"), kKnobOptions);
  return true;
}

// The handle, background and offset are written even when a bitmap is set, although reading such a
// list back ignores them.
bool FKnobNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("bitmap", bitmap_) &&
         list.setAttribute("handle", handle_) && list.setAttribute("background", background_) &&
         list.setPointAttribute("offset", offset_) &&
         list.setAttribute("style", formatFlags(style_, kKnobOptions));
}

// Drops the brush reference created by readBackground().
FTextDisplayNode::~FTextDisplayNode() {
  if (background_) background_->dropReference();
}

bool FTextDisplayNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  const char* style = list.getAttribute("style");
  // The style text is matched against the common text options and then against the table from
  // ownOptions(), which is how a subclass adds keywords without its own reader. The bits of both
  // tables share style_ and must not collide.
  style_ = parseFlags(style, kTextOptions) | parseFlags(style, ownOptions());
  just_ = parseFlags(list.getAttribute("just"), kJustify);
  readBackground(list, background_, backgroundColor_);
  list.readIntAttribute("displaywidth", displayWidth_);
  units_ = viewNodesTextOf(list, "units");
  return true;
}

bool FTextDisplayNode::writeAttributes(UIAttributeList& list) const {
  const FString style =
      joinKeywords(formatFlags(style_, kTextOptions), formatFlags(style_, ownOptions()));
  if (!FViewNode::writeAttributes(list) || !list.setAttribute("style", style) ||
      !list.setAttribute("just", formatFlags(just_, kJustify)))
    return false;
  // Follows the brush pointer, so a display without a background writes an empty "bgcolor" rather
  // than its stored colour.
  if (!writeBackground(list, background_, backgroundColor_)) return false;
  return list.setIntAttribute("displaywidth", displayWidth_) && list.setAttribute("units", units_);
}

// These overrides supply the second keyword table that FTextDisplayNode uses for both reading and
// writing. A subclass changes its accepted style words by returning another table here.
const UIKeyword* FEditNode::ownOptions() const { return kEditOptions; }
const UIKeyword* FValueBoxNode::ownOptions() const { return kValueBoxOptions; }
const UIKeyword* FOptionMenuNode::ownOptions() const { return kOptionMenuOptions; }
const UIKeyword* FOptionToggleNode::ownOptions() const { return kOptionToggleOptions; }

// The base class must run first because it assigns style_ afresh; a default bit set before it
// would be lost.
bool FOptionMenuNode::readAttributes(const UIAttributeList& list) {
  if (!FTextDisplayNode::readAttributes(list)) return false;
  const char* style = list.getAttribute("style");
  // Pops down unless the style says "nopopdown" (plain substring tests).
  if (!style || (!std::strstr(style, "popdown") && !std::strstr(style, "nopopdown")))
    style_ |= kPopDown;
  UPoint p;
  int32 w = 0, h = 0;
  // Cleared first, so a list without a valid "popup-size" does not leave the rectangle of an
  // earlier read.
  popupRect_ = URect();
  // The attribute holds a corner and a size, while the member holds edges. Corner (10, 20) with
  // size 100 by 50 becomes the rectangle 10, 20, 110, 70. The sums are made in 64 bits and then
  // saturated, since adding two large int32 values could overflow.
  if (list.getSizeAttribute("popup-size", p, w, h))
    popupRect_ = URect(p.h, p.v, uivalues::saturate(static_cast<int64>(p.h) + w),
                       uivalues::saturate(static_cast<int64>(p.v) + h));
  return true;
}

// The base class writes "style" first, and the extra word is then appended to it with '|'. In the
// other order the base would set the attribute after the word was added.
bool FOptionMenuNode::writeAttributes(UIAttributeList& list) const {
  if (!FTextDisplayNode::writeAttributes(list)) return false;
  // A menu that does not pop down says so; the default needs no word.
  if (!(style_ & kPopDown) && !list.appendAttribute("style", "nopopdown", '|')) return false;
  // Converts the edges back to corner and size, the reverse of the reading step: 10, 20, 110, 70
  // gives corner (10, 20) and size 100 by 50.
  return list.setSizeAttribute("popup-size", UPoint(popupRect_.left, popupRect_.top),
                               popupRect_.getWidth(), popupRect_.getHeight());
}

bool FBitmapTextDisplayNode::readAttributes(const UIAttributeList& list) {
  if (!FTextDisplayNode::readAttributes(list)) return false;
  bitmapFont_ = viewNodesTextOf(list, "bitmapfont");
  return true;
}

bool FBitmapTextDisplayNode::writeAttributes(UIAttributeList& list) const {
  return FTextDisplayNode::writeAttributes(list) && list.setAttribute("bitmapfont", bitmapFont_);
}

bool FImageNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  bitmap_ = viewNodesTextOf(list, "bitmap");
  style_ = parseFlags(list.getAttribute("style"), kImageOptions);
  return true;
}

bool FImageNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("bitmap", bitmap_) &&
         list.setAttribute("style", formatFlags(style_, kImageOptions));
}

bool FLabelNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  just_ = parseJustify(list.getAttribute("just"), 1);
  style_ = parseFlags(list.getAttribute("style"), kLabelOptions);
  return true;
}

bool FLabelNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("just", UIFormatJustify(just_)) &&
         list.setAttribute("style", formatFlags(style_, kLabelOptions));
}

bool FTextViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  just_ = parseJustify(list.getAttribute("just"), 1);
  return true;
}

bool FTextViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("just", UIFormatJustify(just_));
}

// The "id" is kept as plain text here, and so is the template name; neither is looked up while
// reading.
bool FExpandViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), kExpandableOptions);
  expandTemplate_ = viewNodesTextOf(list, "expandtemplate");
  id_ = viewNodesTextOf(list, "id");
  return true;
}

bool FExpandViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", formatFlags(style_, kExpandableOptions)) &&
         list.setAttribute("expandtemplate", expandTemplate_) && list.setAttribute("id", id_);
}

// Plain numbers are tried first. Only if they cannot be read is the text kept as an expression for
// resolveSpacing(). Clearing the expression beforehand keeps an old one from later overwriting the
// new numbers.
void FSpacedViewNode::readSpacing(const UIAttributeList& list) {
  int32 w = 0, h = 0;
  spacingExpression_ = "";
  if (list.getSizeAttribute("spacing", spacing_, w, h))
    spacingSize_ = UPoint(w, h);
  else if (const char* text = list.getAttribute("spacing"))
    spacingExpression_ = text;
}

bool FSpacedViewNode::writeSpacing(UIAttributeList& list) const {
  // Spacing whose four numbers are all zero is written as an empty attribute; one nonzero number
  // is enough to write the full set.
  if (!spacing_.h && !spacing_.v && !spacingSize_.h && !spacingSize_.v)
    return list.setAttribute("spacing", "");
  return list.setSizeAttribute("spacing", spacing_, spacingSize_.h, spacingSize_.v);
}

// Evaluates a stored expression once. On success the text is cleared, so further calls return at
// once; on failure both the text and the old numbers stay, and a later resolve() tries again.
void FSpacedViewNode::resolveSpacing() {
  int32 v[4];
  if (spacingExpression_.isEmpty()) return;
  const uivalues::TextCopy expression(spacingExpression_.text(), spacingExpression_.length());
  // The four results are a point followed by a size: 4, 6, 10, 12 gives spacing_ (4, 6) and
  // spacingSize_ (10, 12).
  if (evaluateSizeValues(*this, expression.text(), v, 0)) {
    spacing_ = UPoint(v[0], v[1]);
    spacingSize_ = UPoint(v[2], v[3]);
    spacingExpression_ = "";
  }
}

// The node's own spacing is settled before the base class resolves, so the numbers are already in
// place if that step needs them.
void FSpacedViewNode::resolve() {
  resolveSpacing();
  FViewNode::resolve();
}

bool FRowColumnNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), kRowColumnOptions);
  readSpacing(list);
  // The style has to be parsed before this line, since kVertical selects which attribute fills
  // cellSize_: "rowheight" for a vertical layout, "colwidth" otherwise. Writing makes the same
  // choice, so only one of the two names is used.
  list.readIntAttribute((style_ & kVertical) ? "rowheight" : "colwidth", cellSize_);
  return true;
}

bool FRowColumnNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", formatFlags(style_, kRowColumnOptions)) && writeSpacing(list) &&
         list.setIntAttribute((style_ & kVertical) ? "rowheight" : "colwidth", cellSize_);
}

bool FBitmapScaleNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  maximum_ = viewNodesTextOf(list, "maximum");
  style_ = parseFlags(list.getAttribute("style"), kBitmapScaleOptions);
  bitmap_ = viewNodesTextOf(list, "bitmap");
  list.readIntAttribute("segmentsize", segmentSize_);
  background_ = viewNodesTextOf(list, "background");
  list.getPointAttribute("offset", offset_);
  return true;
}

bool FBitmapScaleNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("maximum", maximum_) &&
         list.setAttribute("style", formatFlags(style_, kBitmapScaleOptions)) &&
         list.setAttribute("bitmap", bitmap_) &&
         list.setIntAttribute("segmentsize", segmentSize_) &&
         list.setAttribute("background", background_) && list.setPointAttribute("offset", offset_);
}

// Drops the brush reference created by readBackground().
FFrameDecorNode::~FFrameDecorNode() {
  if (background_) background_->dropReference();
}

bool FFrameDecorNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  kind_ = parseChoice(list.getAttribute("style"), kDecorKind);
  readBackground(list, background_, backgroundColor_);
  return true;
}

bool FFrameDecorNode::writeAttributes(UIAttributeList& list) const {
  if (!FViewNode::writeAttributes(list) ||
      !list.setAttribute("style", formatChoice(kind_, kDecorKind)))
    return false;
  return writeBackground(list, background_, backgroundColor_);
}

bool FMultiPaneNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  kind_ = parseChoice(list.getAttribute("style"), kMultiPaneKind);
  return true;
}

bool FMultiPaneNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", formatChoice(kind_, kMultiPaneKind));
}

bool FListBoxNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  const char* style = list.getAttribute("style");
  // List and table options are two keyword tables over one style word, so their bits must stay
  // distinct. Writing formats style_ through each table and joins the two results.
  style_ = parseFlags(style, kListOptions) | parseFlags(style, kTableOptions);
  return true;
}

bool FListBoxNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", joinKeywords(formatFlags(style_, kListOptions),
                                                 formatFlags(style_, kTableOptions)));
}

bool FLinkViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  readTranslated(list, "href", href_);
  return true;
}

bool FLinkViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("href", href_);
}

bool FCustomViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  readSpacing(list);
  return true;
}

bool FCustomViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && writeSpacing(list);
}

// Repeats the spacing step of FSpacedViewNode::resolve() but continues with FTagNode::resolve(),
// so the tag's own resolving also takes place.
void FCustomViewNode::resolve() {
  resolveSpacing();
  FTagNode::resolve();
}

// These numbers are assigned with explicit fallbacks, so reading a list without them resets step_
// to 1 and distance_ and rate_ to 0 instead of keeping earlier values.
bool FScrollDisplayNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  bitmapFont_ = viewNodesTextOf(list, "bitmapfont");
  step_ = list.getIntAttribute("step", 1);
  distance_ = list.getIntAttribute("distance", 0);
  modeValue_ = viewNodesTextOf(list, "modeval");
  rate_ = list.getIntAttribute("rate", 0);
  return true;
}

bool FScrollDisplayNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) && list.setAttribute("bitmapfont", bitmapFont_) &&
         list.setIntAttribute("step", step_) && list.setIntAttribute("distance", distance_) &&
         list.setAttribute("modeval", modeValue_) && list.setIntAttribute("rate", rate_);
}

FTextEditorNode::~FTextEditorNode() {
  if (background_) background_->dropReference();
}

bool FTextEditorNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), kTextEditorOptions);
  if (background_) background_->dropReference();
  background_ = nullptr;
  UColor color;
  if (list.getColorAttribute("bgcolor", color)) background_ = new (std::nothrow) UColor(color);
  return true;
}

bool FTextEditorNode::writeAttributes(UIAttributeList& list) const {
  if (!FViewNode::writeAttributes(list) ||
      !list.setAttribute("style", formatFlags(style_, kTextEditorOptions)))
    return false;
  return background_ ? list.setColorAttribute("bgcolor", *background_)
                     : list.setAttribute("bgcolor", "");
}

bool FSeparatorViewNode::readAttributes(const UIAttributeList& list) {
  if (!FViewNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), kSeparatorOptions);
  bitmap_ = viewNodesTextOf(list, "bitmap");
  list.readIntAttribute("min-topleft", minTopLeft_);
  list.readIntAttribute("min-bottomright", minBottomRight_);
  return true;
}

bool FSeparatorViewNode::writeAttributes(UIAttributeList& list) const {
  return FViewNode::writeAttributes(list) &&
         list.setAttribute("style", formatFlags(style_, kSeparatorOptions)) &&
         list.setAttribute("bitmap", bitmap_) && list.setIntAttribute("min-topleft", minTopLeft_) &&
         list.setIntAttribute("min-bottomright", minBottomRight_);
}

// Builds on FTagNode rather than directly on FViewNode, and writing goes through the same base.
bool FFrameNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  list.readIntAttribute("width", width_);
  list.readIntAttribute("height", height_);
  const int32 margin = UScheme::getDefault()->getMetric(UScheme::kMargin);
  // Margin and spacing both start from the margin metric of the default scheme, and the attributes
  // read next can then override either one. Setting the defaults after those reads would discard
  // the values from the list.
  margin_ = spacing_ = margin;
  list.readIntAttribute("margin", margin_);
  list.readIntAttribute("spacing", spacing_);
  // Without an "attach" attribute the current attachment is kept.
  if (const char* attach = list.getAttribute("attach")) attach_ = UIReadAttach(attach);
  // The two lowest bits of the row and column options are removed for frames, whatever the style
  // text says: a parsed value of 7 is stored as 4.
  style_ = parseFlags(list.getAttribute("style"), kRowColumnOptions) & ~3;
  return true;
}

bool FFrameNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setIntAttribute("width", width_) &&
         list.setIntAttribute("height", height_) && list.setIntAttribute("margin", margin_) &&
         list.setIntAttribute("spacing", spacing_) &&
         list.setAttribute("attach", UIFormatAttach(attach_)) &&
         list.setAttribute("style", formatFlags(style_, kRowColumnOptions));
}
