/*
 * Moves the data of resource, scheme, script and column nodes between text attributes and typed
 * fields, in both directions. A read method usually lets its base class read first and then parses
 * its own attributes; the matching write method formats the same fields back under the same names.
 * Nodes that stand for a bitmap, cursor, font, shape or script also hold one reference to the
 * object built from them, which the setters exchange and the destructors release. Font nodes go
 * further and turn their attributes into a usable font by trying installed faces, then built-in
 * families, then the scheme.
 */
#include "UIResourceNodes.h"
#include "FViewNode.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "UBitmapFont.h"
#include "UCursor.h"
#include "UFontTable.h"
#include "UIAttributeList.h"
#include "UIKeywords.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UWindowShape.h"
#include <cstdio>
#include <cstring>

namespace {
// An absent attribute gives an empty string and not null, so the fields assigned from it are
// cleared when a node is read again without that attribute. The pointer may lead into the list;
// callers copy it into an FString at once.
const char* resourceNodesTextOf(const UIAttributeList& list, const char* name) {
  const char* t = list.getAttribute(name);
  return t ? t : "";
}

// A path with every "/" made "\".
FString pathOf(const UIAttributeList& list, const char* name) {
  FString path(resourceNodesTextOf(list, name));
  path.replaceChar('/', '\\');
  return path;
}

// Translation happens at read time and only while the kSkinTranslate bit is set. The field then
// holds the translated text, and that is also what the write methods put out.
FString translatedOf(const UIAttributeList& list, const char* name) {
  const char* t = resourceNodesTextOf(list, name);
  return FString((skinOptions & kSkinTranslate) ? UTranslator::global().translate(t) : t);
}

// Gives up the one reference a field holds. Taking the pointer by reference lets it null the field
// too, so a second call, for example from the destructor after a read, does nothing.
template <typename T>
void releaseObject(T*& object) {
  if (object) object->release();
  object = nullptr;
}

// Puts a new object in a field with a reference of its own; the caller's reference is left alone.
// Setting the same object again takes no second reference, and null just empties the field. The
// new object is referenced before the old one is released, in case the old one holds the last
// reference to it.
template <typename T>
void holdObject(T*& field, T* object) {
  if (field == object) return;
  if (object) object->addRef();
  releaseObject(field);
  field = object;
}
} // namespace

// 1 becomes an empty text and 0 becomes "center", so both are settled before the flag formatter is
// asked. FColumnNode passes the same 1 to parseJustify as its fallback, which makes the empty text
// stand for that default.
FString UIFormatJustify(int32 just) {
  if (just == 1) return FString();
  if (just == 0) return FString("center");
  return formatFlags(just, uikeys::kJustify);
}

// The base class is not called: the comment's text takes the place of the name, so this node reads
// and writes a single attribute.
bool FCommentNode::readAttributes(const UIAttributeList& list) {
  name_ = resourceNodesTextOf(list, "comment");
  return true;
}

bool FCommentNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("comment", name_);
}

bool FInfoNode::readAttributes(const UIAttributeList& list) {
  value_ = resourceNodesTextOf(list, "value");
  return FTagNode::readAttributes(list);
}

// The && chain stops at the first attribute that can't be set, so after a false result the list
// may be partly filled. The other write methods built this way behave alike.
bool FInfoNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("value", value_);
}

// As with comments the base is skipped, because name_ holds the file here. The backslash form is
// also what gets written back.
bool FIncludeNode::readAttributes(const UIAttributeList& list) {
  name_ = pathOf(list, "file");
  condition_ = resourceNodesTextOf(list, "condition");
  return true;
}

bool FIncludeNode::writeAttributes(UIAttributeList& list) const {
  return list.setAttribute("file", name_) && list.setAttribute("condition", condition_);
}

bool FResNode::readAttributes(const UIAttributeList& list) {
  path_ = pathOf(list, "path");
  return FTagNode::readAttributes(list);
}

bool FResNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("path", path_);
}

FBitmapNode::~FBitmapNode() {
  releaseObject(bitmap_);
  if (mask_) mask_->dropReference();
}

void FBitmapNode::setBitmapObject(UBitmap* bitmap) { holdObject(bitmap_, bitmap); }

// Drops the bitmap built from the earlier description, since path, mask or alpha may now differ;
// the next user has to build it again. If the base read fails, the old bitmap and mask stay in
// place.
bool FBitmapNode::readAttributes(const UIAttributeList& list) {
  if (!FResNode::readAttributes(list)) return false;
  releaseObject(bitmap_);
  if (mask_) mask_->dropReference();
  // The old mask is already given up, and the next lines set a new one only if the attribute can
  // be read. Without this null the destructor would drop the same mask twice.
  mask_ = nullptr;
  UColor mask;
  // A failed allocation gives null here instead of an exception, and null means that the bitmap
  // has no mask.
  if (list.getColorAttribute("mask", mask)) mask_ = new (std::nothrow) UColor(mask);
  // -1 marks a bitmap without an alpha value; writeAttributes turns it back into an empty
  // attribute.
  alpha_ = static_cast<int16>(list.getIntAttribute("alpha", -1));
  return true;
}

bool FBitmapNode::writeAttributes(UIAttributeList& list) const {
  if (!FResNode::writeAttributes(list)) return false;
  bool ok = mask_ ? list.setColorAttribute("mask", *mask_) : list.setAttribute("mask", "");
  // Eight bytes are enough for "#", at most four hex digits and the terminator. An alpha of 128
  // gives "#80" and 5 gives "#05". Masking with 0xFFFF keeps a negative value to four digits: -2
  // gives "#FFFE", where sign extension would give eight digits and be cut off.
  char alpha[8] = "";
  if (alpha_ != -1)
    std::snprintf(alpha, sizeof(alpha), "#%02X", static_cast<unsigned>(alpha_ & 0xFFFF));
  return ok && list.setAttribute("alpha", alpha);
}

bool FFilmStripNode::readAttributes(const UIAttributeList& list) {
  if (!FBitmapNode::readAttributes(list)) return false;
  frameCount_ = list.getIntAttribute("framecount", 0);
  defaultFrame_ = list.getIntAttribute("defaultframe", 0);
  frameAlign_ = parseChoice(list.getAttribute("framealign"), uikeys::kFilmStripAlign);
  interval_ = list.getIntAttribute("interval", 0);
  // Keeps the interval positive after a read. A missing, zero or negative interval becomes 100,
  // and 100 is then what writeAttributes puts out.
  if (interval_ <= 0) interval_ = 100;
  return true;
}

bool FFilmStripNode::writeAttributes(UIAttributeList& list) const {
  return FBitmapNode::writeAttributes(list) && list.setIntAttribute("framecount", frameCount_) &&
         list.setIntAttribute("defaultframe", defaultFrame_) &&
         list.setAttribute("framealign", formatChoice(frameAlign_, uikeys::kFilmStripAlign)) &&
         list.setIntAttribute("interval", interval_);
}

bool FDynamicBitmapNode::readAttributes(const UIAttributeList& list) {
  if (!FBitmapNode::readAttributes(list)) return false;
  if (const char* style = list.getAttribute("style"))
    style_ = parseFlags(style, uikeys::kDynamicBitmapOptions);
  UPoint p;
  int32 w = 0, h = 0;
  // The attribute gives an origin and a size, while center_ stores edges: origin 10, 20 with size
  // 30, 40 becomes 10, 20, 40, 60. The sums are made in 64 bits so that a large origin plus a
  // large size can't overflow before saturate narrows the result.
  if (list.getSizeAttribute("center", p, w, h))
    center_ = URect(p.h, p.v, uivalues::saturate(static_cast<int64>(p.h) + w),
                    uivalues::saturate(static_cast<int64>(p.v) + h));
  return true;
}

bool FDynamicBitmapNode::writeAttributes(UIAttributeList& list) const {
  return FBitmapNode::writeAttributes(list) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kDynamicBitmapOptions)) &&
         list.setSizeAttribute("center", UPoint(center_.left, center_.top), center_.getWidth(),
                               center_.getHeight());
}

bool FThemeBitmapNode::readAttributes(const UIAttributeList& list) {
  if (!FBitmapNode::readAttributes(list)) return false;
  group_ = resourceNodesTextOf(list, "group");
  return true;
}

bool FThemeBitmapNode::writeAttributes(UIAttributeList& list) const {
  return FBitmapNode::writeAttributes(list) && list.setAttribute("group", group_);
}

bool FSectionNode::readAttributes(const UIAttributeList& list) {
  if (!FBitmapNode::readAttributes(list)) return false;
  // "rect" has precedence, and "size", an origin with width and height, is tried only when "rect"
  // can't be read. If neither can, rect_ stays as it was, and an empty one makes the node invalid.
  if (!list.getRectAttribute("rect", rect_)) {
    UPoint p;
    int32 w = 0, h = 0;
    if (list.getSizeAttribute("size", p, w, h))
      rect_ = URect(p.h, p.v, uivalues::saturate(static_cast<int64>(p.h) + w),
                    uivalues::saturate(static_cast<int64>(p.v) + h));
  }
  return true;
}

// Always writes the "rect" form, so a section that was read from "size" comes back with the same
// area under the other attribute.
bool FSectionNode::writeAttributes(UIAttributeList& list) const {
  return FBitmapNode::writeAttributes(list) && list.setRectAttribute("rect", rect_);
}

FCollectionNode::~FCollectionNode() { releaseObject(collection_); }

void FCollectionNode::setCollection(UBitmapCollection* collection) {
  holdObject(collection_, collection);
}

FCursorNode::~FCursorNode() { releaseObject(cursor_); }

// Keeps the loaded cursor as long as the path stays the same. The comparison must come before the
// base read, which overwrites path_. Both sides have their slashes converted, so "a/b.cur" matches
// a stored "a\b.cur".
bool FCursorNode::readAttributes(const UIAttributeList& list) {
  if (pathOf(list, "path").compare(path_) != 0) releaseObject(cursor_);
  return FResNode::readAttributes(list);
}

void FCursorNode::setCursor(UCursor* cursor) { holdObject(cursor_, cursor); }

FAnimationNode::~FAnimationNode() { delete attributes_; }

// The node owns its clone of the whole list, so attributes this class doesn't know remain
// available through getAttributes. A clone that can't be made fails the read and leaves
// attributes_ null, which the other methods check for.
bool FAnimationNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  delete attributes_;
  attributes_ = list.clone();
  mode_ = parseFlags(list.getAttribute("mode"), uikeys::kAnimationMode);
  return attributes_ != nullptr;
}

// Writes the kept copy back, unknown attributes included. "mode" therefore comes from the copied
// text and not from mode_.
bool FAnimationNode::writeAttributes(UIAttributeList& list) const {
  if (!FTagNode::writeAttributes(list)) return false;
  if (attributes_ && !list.copyAttributes(*attributes_)) return false;
  // "bitmap" and "mode" are put out as empty texts when the copy lacks them or there is no copy,
  // so both names are set in the result.
  for (const char* name : {"bitmap", "mode"})
    if (!attributes_ || !attributes_->getAttribute(name))
      if (!list.setAttribute(name, "")) return false;
  return true;
}

bool FAnimationNode::getBitmapName(FString& out) const {
  const char* t = attributes_ ? attributes_->getAttribute("bitmap") : nullptr;
  out = t ? t : "";
  return !out.isEmpty();
}

// A node that has read no attributes answers "filmstrip". Once attributes exist, a missing or
// empty "class" gives false with out emptied, and the choice of a class is left to the caller.
bool FAnimationNode::getClassName(FString& out) const {
  if (!attributes_) {
    out = "filmstrip";
    return true;
  }
  const char* t = attributes_->getAttribute("class");
  out = t ? t : "";
  return !out.isEmpty();
}

FBitmapFontNode::~FBitmapFontNode() { releaseObject(font_); }

void FBitmapFontNode::setFont(UBitmapFont* font) { holdObject(font_, font); }

bool FBitmapFontNode::readAttributes(const UIAttributeList& list) {
  bitmap_ = resourceNodesTextOf(list, "bitmap");
  chars_ = resourceNodesTextOf(list, "chars");
  charWidth_ = resourceNodesTextOf(list, "charwidth");
  return FTagNode::readAttributes(list);
}

bool FBitmapFontNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("bitmap", bitmap_) &&
         list.setAttribute("chars", chars_) && list.setAttribute("charwidth", charWidth_);
}

FShapeNode::~FShapeNode() { releaseObject(shape_); }

void FShapeNode::setShape(UComplexWindowShape* shape) { holdObject(shape_, shape); }

bool FAreaNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  bitmap_ = resourceNodesTextOf(list, "bitmap");
  // An offset or attach that is absent leaves the field alone, so a new node keeps its zero
  // attach.
  list.getPointAttribute("offset", offset_);
  if (const char* attach = list.getAttribute("attach")) attach_ = UIReadAttach(attach);
  return true;
}

bool FAreaNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("bitmap", bitmap_) &&
         list.setPointAttribute("offset", offset_) &&
         list.setAttribute("attach", UIFormatAttach(attach_));
}

bool FPresetNode::readAttributes(const UIAttributeList& list) {
  if (!FResNode::readAttributes(list)) return false;
  flags_ = parseFlags(list.getAttribute("flags"), uikeys::kPresetFlags);
  return true;
}

bool FPresetNode::writeAttributes(UIAttributeList& list) const {
  return FResNode::writeAttributes(list) &&
         list.setAttribute("flags", formatFlags(flags_, uikeys::kPresetFlags));
}

bool FColorNode::readAttributes(const UIAttributeList& list) {
  list.getColorAttribute("value", color_);
  return FTagNode::readAttributes(list);
}

bool FColorNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setColorAttribute("value", color_);
}

bool FSizeNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  // A size without a readable "value" takes the default scheme's metric of the same name. The
  // lookup uses name_, which is why the base read comes first. With an unknown name value_ keeps
  // what it had, 0 in a new node.
  if (!list.readIntAttribute("value", value_)) {
    const int32 index = UScheme::metricIndexOf(name_.text());
    if (index >= 0) value_ = UScheme::getDefault()->getMetric(index);
  }
  return true;
}

bool FSizeNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setIntAttribute("value", value_);
}

bool FFontNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  face_ = resourceNodesTextOf(list, "face");
  list.readIntAttribute("size", size_);
  if (const char* style = list.getAttribute("style"))
    style_ = static_cast<int16>(parseFlags(style, uikeys::kFontStyle));
  if (const char* mode = list.getAttribute("mode"))
    if (std::strcmp(mode, "opaque") == 0) mode_ = UFont::kModeOpaque;
  list.getColorAttribute("color", color_);
  return true;
}

bool FFontNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("face", face_) &&
         list.setIntAttribute("size", size_) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kFontStyle)) &&
         list.setAttribute("mode", mode_ == UFont::kModeOpaque ? "opaque" : "") &&
         list.setColorAttribute("color", color_);
}

// Lays the node's own size, style, mode and colour over a font whose face is already chosen.
void FFontNode::applyTo(UFont& font) const {
  font.setSize(size_);
  font.setStyle(style_);
  font.setMode(static_cast<int16>(mode_));
  font.setColor(color_);
}

namespace {
// Calls f with each trimmed, non-empty name of a comma-separated list until it answers true.
template <typename F>
bool eachFace(const FString& list, F f) {
  const char* p = list.text();
  while (*p) {
    // A name ends at the next comma or at the end of the text. "Arial, ,Geneva" calls f with
    // "Arial" and "Geneva"; the blank piece is trimmed to nothing and skipped.
    const char* end = std::strchr(p, ',');
    if (!end) end = p + std::strlen(p);
    FString name(p, static_cast<int32>(end - p));
    name.trim();
    if (!name.isEmpty() && f(name)) return true;
    // Steps over a comma but stays on the terminator, which ends the loop; one step further would
    // read past the text.
    p = *end ? end + 1 : end;
  }
  return false;
}
} // namespace

// The installed description replaces the whole font, so applyTo has to follow the copy or the
// node's size, style and colour would be lost. Without a match the font is not touched.
bool FFontNode::fontFromFace(UFont& font) const {
  return eachFace(face_, [&](const FString& name) {
    const UFontDesc* installed = UFontTable::get().findFont(name.text());
    if (!installed) return false;
    font = *installed;
    applyTo(font);
    return true;
  });
}

// For each listed name the families are searched in turn, so the order of the face list decides
// and not the order of the families.
bool FFontNode::fontFromFamily(UFont& font) const {
  return eachFace(face_, [&](const FString& name) {
    for (int32 i = 0; i < UFont::kFamilyCount; ++i)
      if (name.compare(UFont::getFamilyFace(i)) == 0) {
        font = UFont(i, size_, style_, static_cast<int16>(mode_));
        font.setColor(color_);
        return true;
      }
    return false;
  });
}

// Size and style come from the scheme's font; only colour and mode come from the node. UColor(0)
// is the colour a new node starts with and counts as none given, so the scheme's own colour
// survives in that case.
bool FFontNode::fontFromScheme(UFont& font) const {
  const int32 index = UScheme::fontIndexOf(name_.text());
  if (index < 0) return false;
  font = UScheme::getDefault()->getFont(index);
  if (color_ != UColor(0)) font.setColor(color_);
  font.setMode(static_cast<int16>(mode_));
  return true;
}

// The first lookup that succeeds ends the search. Since each one writes to font only when it
// succeeds, a false result leaves the caller's font unchanged.
bool FFontNode::getFont(UFont& font) const {
  return fontFromFace(font) || fontFromFamily(font) || fontFromScheme(font);
}

void FFontNode::setFromFont(const UFont& font) {
  face_ = font.getFaceName();
  size_ = font.getSize();
  style_ = font.getStyle();
  color_ = font.getColor();
  mode_ = font.getMode();
}

FScriptNode::~FScriptNode() { releaseObject(compiled_); }

bool FScriptNode::readAttributes(const UIAttributeList& list) {
  releaseObject(compiled_);
  return FTagNode::readAttributes(list);
}

// The compiled script belongs to the old text and is released with it. Null is taken as an empty
// text.
void FScriptNode::setText(const char* text) {
  text_ = text ? text : "";
  releaseObject(compiled_);
}

// Success is judged by the growth of the text: 5 characters added to 10 must give 15. Any other
// length is reported as false.
bool FScriptNode::appendText(const char* text, int32 length) {
  const int32 before = text_.length();
  text_.append(text, length);
  return text_.length() == before + length;
}

void FScriptNode::setCompiled(CmObject* script) { holdObject(compiled_, script); }

bool FCustomSettingsNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  title_ = translatedOf(list, "title");
  style_ = parseFlags(list.getAttribute("style"), uikeys::kCustomSettingsOptions);
  category_ = resourceNodesTextOf(list, "category");
  return true;
}

bool FCustomSettingsNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("title", title_) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kCustomSettingsOptions)) &&
         list.setAttribute("category", category_);
}

bool FCustomItemNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  title_ = translatedOf(list, "title");
  style_ = parseFlags(list.getAttribute("style"), uikeys::kCustomItemOptions);
  group_ = resourceNodesTextOf(list, "group");
  condition_ = resourceNodesTextOf(list, "condition");
  command_ = resourceNodesTextOf(list, "command");
  alternative_ = resourceNodesTextOf(list, "alternative");
  shortcut_ = resourceNodesTextOf(list, "shortcut");
  return true;
}

bool FCustomItemNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("title", title_) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kCustomItemOptions)) &&
         list.setAttribute("group", group_) && list.setAttribute("condition", condition_) &&
         list.setAttribute("command", command_) && list.setAttribute("alternative", alternative_) &&
         list.setAttribute("shortcut", shortcut_);
}

bool FCustomGroupNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  parentName_ = resourceNodesTextOf(list, "parent");
  style_ = parseFlags(list.getAttribute("style"), uikeys::kCustomGroupOptions);
  if (const char* attach = list.getAttribute("attach")) attach_ = UIReadAttach(attach);
  return true;
}

bool FCustomGroupNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) && list.setAttribute("parent", parentName_) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kCustomGroupOptions)) &&
         list.setAttribute("attach", UIFormatAttach(attach_));
}

bool FColumnListNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  style_ = parseFlags(list.getAttribute("style"), uikeys::kColumnListOptions);
  return true;
}

bool FColumnListNode::writeAttributes(UIAttributeList& list) const {
  return FTagNode::writeAttributes(list) &&
         list.setAttribute("style", formatFlags(style_, uikeys::kColumnListOptions));
}

bool FColumnNode::readAttributes(const UIAttributeList& list) {
  if (!FTagNode::readAttributes(list)) return false;
  title_ = resourceNodesTextOf(list, "title");
  just_ = parseJustify(list.getAttribute("just"), 1);
  list.readIntAttribute("width", width_);
  list.readIntAttribute("minwidth", minWidth_);
  const char* style = list.getAttribute("style");
  // One integer carries two things: the column kind in the low 16 bits and the option flags. The
  // option flags must stay clear of those low bits, or the comparisons with kBitmapKind here and
  // in writeAttributes would fail.
  style_ = parseChoice(style, uikeys::kColumnKind) | parseFlags(style, uikeys::kColumnOptions);
  // Only a bitmap column has a "bitmap" attribute; its name is kept in data_. For other kinds
  // data_ is left alone.
  if ((style_ & 0xFFFF) == kBitmapKind) data_ = resourceNodesTextOf(list, "bitmap");
  return true;
}

bool FColumnNode::writeAttributes(UIAttributeList& list) const {
  // Takes the combined style apart again: the low 16 bits give the kind's keyword, the flags give
  // the options, and both are joined into one "style" text.
  const FString style = joinKeywords(formatChoice(style_ & 0xFFFF, uikeys::kColumnKind),
                                     formatFlags(style_, uikeys::kColumnOptions));
  if (!FTagNode::writeAttributes(list) || !list.setAttribute("title", title_) ||
      !list.setAttribute("just", UIFormatJustify(just_)) ||
      !list.setIntAttribute("width", width_) || !list.setIntAttribute("minwidth", minWidth_) ||
      !list.setAttribute("style", style))
    return false;
  // Columns of other kinds succeed here without a "bitmap" attribute, in line with what
  // readAttributes looks for.
  return (style_ & 0xFFFF) != kBitmapKind || list.setAttribute("bitmap", data_);
}
