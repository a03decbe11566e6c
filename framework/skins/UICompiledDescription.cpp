/*
 * Stores a parsed UI description in a binary cache file and builds it again from there.
 * loadDescriptionFile tries the cache, else parses the source and writes a new cache. The file
 * holds a magic, a version, the language and four chunks in fixed order, with node records nested
 * inside them. UIBinaryContext carries the stream, the end and the nesting depth through the
 * recursion, while Out and In chain field operations until one fails. When reading from memory the
 * context keeps its own position, so sync and adopt must surround direct use of the stream.
 */
#include "UICompiledDescription.h"
#include "CmTime.h"
#include "FCompressionStream.h"
#include "FMemoryStream.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FStream.h"
#include "FTagNodeStore.h"
#include "UDIBitmap.h"
#include "UIAttributeList.h"
#include "UIDescription.h"
#include "UIParser.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UPen.h"
#include "UScheme.h"
#include "UTranslator.h"
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

// The time and the source path may be null; includeIsNewer then checks nothing.
UIBinaryContext::UIBinaryContext(FStream* s, const CmTime* time, const FPath* source)
    : stream(s), compiledTime(time), sourcePath(source) {}

// Counts from the context's own position in memory mode, else from the stream's, and gives 0 at or
// past the end. The size checks of the readers rest on it, so end must be set before the first of
// them.
int64 UIBinaryContext::remaining() const {
  const int64 position = memory_ ? position_ : stream ? stream->tell() : 0;
  return position < end ? end - position : 0;
}

// Takes over the stream's present position. From here on the stream's own position falls behind
// until sync is called, and the bytes must stay where they are while the context reads.
void UIBinaryContext::useMemory(const uint8* bytes, int64 size) {
  memory_ = bytes;
  end = size;
  position_ = stream ? stream->tell() : 0;
}

bool UIBinaryContext::readBytes(void* buffer, int64 size) {
  if (size < 0) return false;
  // A short read from the stream counts as a failure.
  if (!memory_) return stream->read(buffer, size) == size;
  if (size > remaining()) {
    // Moving to the end makes the reads that follow fail too, instead of picking up at a wrong
    // place.
    position_ = end;
    return false;
  }
  std::memcpy(buffer, memory_ + position_, static_cast<size_t>(size));
  position_ += size;
  return true;
}

// Hands out a pointer into the memory without copying, valid only as long as those bytes. Null,
// with the position unchanged, when there is no memory or fewer bytes are left than asked for.
const uint8* UIBinaryContext::take(int64 size) {
  if (!memory_ || size < 0 || size > remaining()) return nullptr;
  const uint8* at = memory_ + position_;
  position_ += size;
  return at;
}

bool UIBinaryContext::readInt32(int32& value) {
  if (!memory_) return stream->readInt32(value);
  // The four bytes are copied as they stand, so in memory mode the file must be in the machine's
  // own byte order. On failure the value is left alone.
  return readBytes(&value, 4);
}

// The size may be negative: In::attributes steps back over a count this way. A step out of the
// memory on either side fails and moves to the end.
bool UIBinaryContext::skip(int64 size) {
  if (!memory_) return stream->seek(size, 1) >= 0 && stream->tell() <= end;
  if (position_ + size < 0 || size > remaining()) {
    position_ = end;
    return false;
  }
  position_ += size;
  return true;
}

// Puts the stream where the context stands, before something reads from the stream itself. Without
// memory there is only the stream's position and nothing to do.
void UIBinaryContext::sync() {
  if (memory_) stream->seek(position_, 0);
}

// The counterpart of sync: takes the position from the stream after it was read directly.
void UIBinaryContext::adopt() {
  if (memory_) position_ = stream->tell();
}

// The binary form of every node class, as a friend of the node classes: each class writes
// its base part first, then its own fields; reading mirrors writing and stops at the first
// field that fails.
class UIBinaryForm {
public:
  static bool write(const FTagNode& node, UIBinaryContext& c);
  static bool read(FTagNode& node, UIBinaryContext& c);

private:
  // The node as its class, const when the node is.
  template <class Class, class Node>
  static auto& as(Node& node) {
    using Target = std::conditional_t<std::is_const<Node>::value, const Class, Class>;
    // The cast is not checked, so the caller must have established the class by getType first.
    return static_cast<Target&>(node);
  }
  template <class IO, class Node>
  static void ownFields(IO& io, Node& node);
};

bool FTagNode::writeBinary(UIBinaryContext& context) const {
  return UIBinaryForm::write(*this, context);
}
bool FTagNode::readBinary(UIBinaryContext& context) { return UIBinaryForm::read(*this, context); }

namespace {
// The order matters: 0x400F2 and 0xFF both contain all bits of 0xD2, so 0xD2 has to come last or
// it would be chosen in their place.
constexpr int32 kTemplateKinds[] = {0x400F2, 0xFF, 0xD2};

// Writing: every operation answers whether all writes so far went through.
struct Out {
  FStream& s;
  // Once false it stays false, and the later operations of the chain no longer touch the stream.
  bool ok = true;
  Out& i32(int32 v) {
    ok = ok && s.writeInt32(v);
    return *this;
  }
  Out& i16(int32 v) {
    // Only values from -32768 to 32767 come back unchanged, since reading extends the sign.
    ok = ok && s.writeInt16(static_cast<int16>(v));
    return *this;
  }
  Out& i8(int32 v) {
    // One byte, read back with its sign: -128 to 127 survive the round trip.
    ok = ok && s.writeChar8(static_cast<char>(v));
    return *this;
  }
  Out& str(const FString& t) {
    ok = ok && t.writeTo(s);
    return *this;
  }
  Out& color(const UColor& c) {
    // Three unsigned 16-bit values, the six bytes that In::color takes in one read.
    ok = ok && s.writeInt16u(c.red) && s.writeInt16u(c.green) && s.writeInt16u(c.blue);
    return *this;
  }
  Out& point(const UPoint& p) { return i32(p.h).i32(p.v); }
  Out& rect(const URect& r) { return i32(r.left).i32(r.top).i32(r.right).i32(r.bottom); }
  Out& optColor(const UColor* c) { return c ? i32(1).color(*c) : i32(0); }
  Out& attributes(const UIAttributeList* list) {
    if (list)
      ok = ok && list->writeAttributeList(s);
    else
      i32(0);
    return *this;
  }
};

// Reading: each operation fails on a short read or on a size the file cannot hold.
struct In {
  UIBinaryContext& c;
  bool ok = true;
  In& i32(int32& v) {
    ok = ok && c.readInt32(v);
    return *this;
  }
  In& i16(int32& v) {
    // Read into a local of the stored width, so that the field keeps its value when the read
    // fails.
    int16 x = 0;
    ok = ok && c.readBytes(&x, 2);
    if (ok) v = x;
    return *this;
  }
  In& i16(int16& v) {
    // For fields that are 16 bits wide themselves; the form in the file is the same as for the
    // other overload.
    ok = ok && c.readBytes(&v, 2);
    return *this;
  }
  In& i8(int32& v) {
    int8 x = 0;
    ok = ok && c.readBytes(&x, 1);
    if (ok) v = x;
    return *this;
  }
  // A counted string: its length counts the NUL, which the last byte always stands for.
  In& str(FString& t) {
    if (!ok) return *this;
    int32 size = 0;
    if (!c.readInt32(size) || size < 0) return fail();
    if (size > FString::kMaxStreamLength) {
      c.skip(size);
      return fail();
    }
    // The length is held against the bytes left before anything is taken or allocated for it.
    if (size > c.remaining()) return fail();
    if (size == 0) {
      t.assign("", 0);
      return *this;
    }
    if (c.inMemory()) {
      const char* text = reinterpret_cast<const char*>(c.take(size));
      if (!text) return fail();
      // The text ends at its first NUL and at the latest before the last byte: a size of 5 gives
      // at most 4 characters, and a size of 1 gives an empty text.
      t.assign(text, static_cast<int32>(strnlen(text, static_cast<size_t>(size - 1))));
      return *this;
    }
    // readFrom reads the length itself, so the stream steps back over the four bytes already
    // taken.
    c.stream->seek(-4, 1);
    ok = t.readFrom(*c.stream);
    return *this;
  }
  In& color(UColor& v) {
    uint16 rgb[3] = {};
    ok = ok && c.readBytes(rgb, 6);
    if (ok) v = UColor(rgb[0], rgb[1], rgb[2]);
    return *this;
  }
  In& point(UPoint& p) {
    int32 h = 0, v = 0;
    i32(h).i32(v);
    // The point is replaced only when both numbers were read, never by half.
    if (ok) p = UPoint(h, v);
    return *this;
  }
  In& rect(URect& r) {
    int32 l = 0, t = 0, rt = 0, b = 0;
    i32(l).i32(t).i32(rt).i32(b);
    if (ok) r = URect(l, t, rt, b);
    return *this;
  }
  // The flag of an optional colour (only 0 and 1 are forms of it), then the colour.
  In& optColor(bool& has, UColor& v) {
    int32 flag = 0;
    i32(flag);
    // Another value means that the reading is out of step with the file, so it stops here instead
    // of taking what follows for a colour.
    if (ok && flag != 0 && flag != 1) return fail();
    has = ok && flag == 1;
    // When the colour itself cannot be read, has stays true; callers look at ok before they use
    // either.
    if (has) color(v);
    return *this;
  }
  // An attribute list: its count is held against the bytes left (two string lengths each).
  In& attributes(UIAttributeList*& list) {
    if (!ok) return *this;
    int32 count = 0;
    // Each pair needs at least two lengths of 4 bytes, so with 80 bytes left a count above 10
    // cannot be right. The test comes before the list is made.
    if (!c.readInt32(count) || count < 0 || count > c.remaining() / 8) return fail();
    // readAttributeList reads the count again and works on the stream, so the position goes back
    // by four bytes and is then handed to the stream.
    c.skip(-4);
    c.sync();
    auto* made = new (std::nothrow) UIAttributeList;
    const bool read = made && made->readAttributeList(*c.stream);
    // Done before the result is looked at, so the context and the stream agree after a failure as
    // well.
    c.adopt();
    if (!read) {
      delete made;
      return fail();
    }
    // The old list goes only now, when the new one is complete; a failed read leaves the node its
    // former list.
    delete list;
    list = made;
    return *this;
  }
  // For values that were read but are not allowed; it stops the chain just as a failed read does.
  In& fail() {
    ok = false;
    return *this;
  }
};

// The order is that of the view part in UIBinaryForm::read, which takes the first two numbers as
// one point. Both must change together.
void writeViewPart(Out& o, const FViewNode& n) {
  o.i32(n.getPosition().h)
      .i32(n.getPosition().v)
      .i32(n.getWidth())
      .i32(n.getHeight())
      .i32(n.getAttach())
      .str(n.getTitle())
      .str(n.getTip())
      .str(n.getCursor());
}

// The colour of a background brush, when there is one.
const UColor* brushColor(const UBrush* brush) { return brush ? &brush->getColor() : nullptr; }

// A background brush made anew from a stored colour (the old one released).
void setBrush(UBrush*& brush, UColor& color, bool has, const UColor& read) {
  if (brush) brush->dropReference();
  brush = nullptr;
  // Without a stored colour the node has no brush, and its colour field keeps its former value.
  if (!has) return;
  color = read;
  brush = new (std::nothrow) UBrush(read);
}

// All bits of the kind must be set, not just some: a style of 0xF2 holds 0xD2 whole but not 0xFF.
bool isTemplateKind(int32 style, int32 kind) { return (style & kind) == kind; }
} // namespace

// The fields that read and write alike, by class (the base parts and the fields that need
// more than one stream operation are each side's own).
template <class IO, class Node>
void UIBinaryForm::ownFields(IO& io, Node& node) {
  // One list serves both directions: write passes Out and a const node, read passes In and a node
  // it may change, so their order cannot drift apart. A change here alters the file layout, so
  // kVersion must change with it, or files already written would be read into the wrong fields.
  // The switch goes by the exact type, while the base parts go by isKindOf and so cover derived
  // classes too.
  switch (node.getType()) {
    case FInfoNode::kType: io.str(as<FInfoNode>(node).value_); break;
    case FPresetNode::kType: io.i32(as<FPresetNode>(node).flags_); break;
    case FFilmStripNode::kType: {
      auto& n = as<FFilmStripNode>(node);
      io.i32(n.frameCount_).i32(n.defaultFrame_).i32(n.frameAlign_).i32(n.interval_);
      break;
    }
    case FDynamicBitmapNode::kType: {
      auto& n = as<FDynamicBitmapNode>(node);
      io.i32(n.style_).rect(n.center_);
      break;
    }
    case FThemeBitmapNode::kType: io.str(as<FThemeBitmapNode>(node).group_); break;
    case FSectionNode::kType: io.rect(as<FSectionNode>(node).rect_); break;
    case FAnimationNode::kType: {
      auto& n = as<FAnimationNode>(node);
      io.i16(n.mode_).attributes(n.attributes_);
      break;
    }
    case FBitmapFontNode::kType: {
      auto& n = as<FBitmapFontNode>(node);
      io.str(n.bitmap_).str(n.chars_).str(n.charWidth_);
      break;
    }
    case FAreaNode::kType: {
      auto& n = as<FAreaNode>(node);
      io.i32(n.attach_).str(n.bitmap_).point(n.offset_);
      break;
    }
    case FColorNode::kType: io.color(as<FColorNode>(node).color_); break;
    case FSizeNode::kType: io.i32(as<FSizeNode>(node).value_); break;
    case FScriptNode::kType: io.str(as<FScriptNode>(node).text_); break;
    case FDefinitionNode::kType: io.i32(as<FDefinitionNode>(node).value_); break;
    case FCustomSettingsNode::kType: {
      auto& n = as<FCustomSettingsNode>(node);
      io.i32(n.style_).str(n.title_).str(n.category_);
      break;
    }
    case FCustomItemNode::kType: {
      auto& n = as<FCustomItemNode>(node);
      io.i32(n.style_).str(n.title_).str(n.group_).str(n.condition_);
      break;
    }
    case FCustomGroupNode::kType: {
      auto& n = as<FCustomGroupNode>(node);
      io.i32(n.style_).str(n.parentName_);
      break;
    }
    case FFrameNode::kType:
    case FFrameRowNode::kType:
    case FFrameColNode::kType: {
      // Rows and columns are handled as the frame class they share and store nothing beyond its
      // fields here.
      auto& n = as<FFrameNode>(node);
      io.i32(n.width_).i32(n.height_).i32(n.margin_).i32(n.spacing_).i32(n.style_);
      break;
    }
    case FFontNode::kType: {
      auto& n = as<FFontNode>(node);
      io.str(n.face_).i32(n.size_).i16(n.style_).i16(n.mode_).color(n.color_);
      break;
    }
    case FAlignViewNode::kType: io.i32(as<FAlignViewNode>(node).style_); break;
    case FAlternateViewNode::kType: io.i32(as<FAlternateViewNode>(node).style_); break;
    case FListBoxNode::kType: io.i32(as<FListBoxNode>(node).style_); break;
    case FMatrixViewNode::kType: io.i32(as<FMatrixViewNode>(node).style_); break;
    case FUpDownBoxNode::kType: io.i32(as<FUpDownBoxNode>(node).style_); break;
    case FMultiPaneNode::kType: io.i32(as<FMultiPaneNode>(node).kind_); break;
    case FTextViewNode::kType: io.i32(as<FTextViewNode>(node).just_); break;
    case FLabelNode::kType: {
      auto& n = as<FLabelNode>(node);
      io.i32(n.style_).i32(n.just_);
      break;
    }
    case FImageNode::kType: {
      auto& n = as<FImageNode>(node);
      io.i32(n.style_).str(n.bitmap_);
      break;
    }
    case FBitmapDisplayNode::kType: io.str(as<FBitmapDisplayNode>(node).text_); break;
    case FHelpButtonNode::kType: io.str(as<FHelpButtonNode>(node).text_); break;
    case FLinkViewNode::kType: io.str(as<FLinkViewNode>(node).href_); break;
    case FGraphicsViewNode::kType: io.str(as<FGraphicsViewNode>(node).text_); break;
    case FCheckBoxNode::kType: {
      auto& n = as<FCheckBoxNode>(node);
      io.i32(n.style_).str(n.bitmap_);
      break;
    }
    case FScrollBarNode::kType: {
      auto& n = as<FScrollBarNode>(node);
      io.i32(n.style_).str(n.bitmaps_);
      break;
    }
    case FRadioGroupNode::kType: {
      auto& n = as<FRadioGroupNode>(node);
      io.i32(n.align_).i32(n.spacing_).str(n.bitmaps_);
      break;
    }
    case FExpandViewNode::kType: {
      auto& n = as<FExpandViewNode>(node);
      io.i32(n.style_).str(n.expandTemplate_).str(n.id_);
      break;
    }
    case FSeparatorViewNode::kType: {
      auto& n = as<FSeparatorViewNode>(node);
      io.i32(n.style_).i32(n.minTopLeft_).i32(n.minBottomRight_).str(n.bitmap_);
      break;
    }
    case FScrollDisplayNode::kType: {
      auto& n = as<FScrollDisplayNode>(node);
      io.i32(n.step_).i32(n.distance_).i32(n.rate_).str(n.modeValue_);
      break;
    }
    case FBitmapScaleNode::kType: {
      auto& n = as<FBitmapScaleNode>(node);
      io.i32(n.style_)
          .i32(n.segmentSize_)
          .str(n.maximum_)
          .str(n.bitmap_)
          .str(n.background_)
          .point(n.offset_);
      break;
    }
    case FKnobNode::kType: {
      auto& n = as<FKnobNode>(node);
      io.i32(n.style_).str(n.handle_).str(n.background_).str(n.bitmap_).point(n.offset_);
      break;
    }
    case FSliderNode::kType: {
      auto& n = as<FSliderNode>(node);
      io.i32(n.style_).str(n.handle_).str(n.background_).point(n.offset_).color(n.stripColor_);
      break;
    }
    case FSwitchNode::kType: {
      auto& n = as<FSwitchNode>(node);
      // The event texts are not part of this list; write and read add them afterwards behind a
      // flag.
      io.i32(n.style_).i32(n.just_).str(n.bitmap_).str(n.icon_).str(n.blink_);
      break;
    }
    case FRowColumnNode::kType:
    case FRackViewNode::kType: {
      // Both types go through the row and column class, so a rack view stores the same fields in
      // the same order.
      auto& n = as<FRowColumnNode>(node);
      io.i32(n.reserved_).i32(n.style_).point(n.spacing_).point(n.spacingSize_).i32(n.cellSize_);
      break;
    }
    case FTemplateNode::kType: {
      auto& n = as<FTemplateNode>(node);
      // kind_ is not stored, as read works it out again from style_.
      io.str(n.background_).str(n.shapeName_).i8(n.buttons_).i32(n.style_).str(n.help_);
      break;
    }
    case FControlNode::kType: io.attributes(as<FControlNode>(node).attributes_); break;
    case FBitmapTextDisplayNode::kType: io.str(as<FBitmapTextDisplayNode>(node).bitmapFont_); break;
    // Having no fields in this list is no error: such a node stores its base parts and whatever
    // write adds by type.
    default: break;
  }
}

// Goes from the general to the special: name and data, the parts of the base classes, the class's
// own fields, then the forms that need a flag. read has to follow this order exactly, as the
// fields carry no marks of their own.
bool UIBinaryForm::write(const FTagNode& node, UIBinaryContext& c) {
  Out o{*c.stream};
  o.str(node.name_).str(node.data_);
  const int32 type = node.getType();
  if (node.isKindOf(FViewNode::kType)) writeViewPart(o, static_cast<const FViewNode&>(node));
  if (node.isKindOf(FResNode::kType)) o.str(static_cast<const FResNode&>(node).path_);
  if (node.isKindOf(FBitmapNode::kType)) {
    const auto& n = static_cast<const FBitmapNode&>(node);
    // The mask and the alpha stand before the pixels, because read sets both on the bitmap it
    // makes from them.
    o.optColor(n.mask_).i16(n.alpha_);
    const UBitmap* object = n.bitmap_;
    const auto* dib =
        object && object->isTypeOf("UDIBitmap") ? static_cast<const UDIBitmap*>(object) : nullptr;
    // No palette is stored: bitmaps below 16 bits are loaded from their file on demand.
    if (dib && dib->getBits() && dib->getDepth() >= 16) {
      o.i32(uicompiled::tag("RBMP"));
      // A factor of 0 stores the pixels uncompressed. The record is written straight to the stream
      // and not through Out, so its result is joined to ok by hand.
      o.ok = o.ok && writeBitmapRecord(c, *dib, 0.0f);
    } else {
      // The zero marker tells read that no bitmap record follows.
      o.i32(0);
    }
  }
  if (node.isKindOf(FTextDisplayNode::kType)) {
    const auto& n = static_cast<const FTextDisplayNode&>(node);
    o.i32(n.style_)
        .i32(n.just_)
        .optColor(brushColor(n.background_))
        .i32(n.displayWidth_)
        .str(n.units_);
  }
  ownFields(o, node);
  if (type == FFrameDecorNode::kType) {
    const auto& n = static_cast<const FFrameDecorNode&>(node);
    // Here background_ is a brush, of which only the colour is stored; in the text editor branch
    // below it is a colour already.
    o.i32(n.kind_).optColor(brushColor(n.background_));
  } else if (type == FTextEditorNode::kType || type == FPathSelectorNode::kType) {
    const auto& n = static_cast<const FTextEditorNode&>(node);
    o.i32(n.style_).optColor(n.background_);
  } else if (type == FSwitchNode::kType) {
    // The six event texts only when one of them is not empty.
    const auto& n = static_cast<const FSwitchNode&>(node);
    bool any = false;
    for (const FString& e : n.events_) any = any || !e.isEmpty();
    // A switch without event texts thus costs four bytes instead of six empty strings.
    o.i32(any ? 1 : 0);
    if (any)
      for (const FString& e : n.events_) o.str(e);
  }
  return o.ok;
}

// Takes the fields in the order write laid them down. After a failure the node may be partly
// filled; readNodeRecord then deletes it.
bool UIBinaryForm::read(FTagNode& node, UIBinaryContext& c) {
  In in{c};
  in.str(node.name_).str(node.data_);
  const int32 type = node.getType();
  if (node.isKindOf(FViewNode::kType)) {
    auto& n = static_cast<FViewNode&>(node);
    in.point(n.position_)
        .i32(n.width_)
        .i32(n.height_)
        .i32(n.attach_)
        .str(n.title_)
        .str(n.tip_)
        .str(n.cursor_);
  }
  if (node.isKindOf(FResNode::kType)) in.str(static_cast<FResNode&>(node).path_);
  // The test of ok spares the work below once the chain has failed; readBitmapRecord reads from
  // the context directly and would not notice the failure.
  if (in.ok && node.isKindOf(FBitmapNode::kType)) {
    auto& n = static_cast<FBitmapNode&>(node);
    bool hasMask = false;
    UColor mask;
    int32 marker = 0;
    in.optColor(hasMask, mask).i16(n.alpha_).i32(marker);
    if (in.ok && hasMask) {
      if (n.mask_) n.mask_->dropReference();
      // The old mask was released just above; without memory for the new one the whole node fails
      // rather than losing its mask unnoticed.
      n.mask_ = new (std::nothrow) UColor(mask);
      if (!n.mask_) in.fail();
    }
    if (in.ok && marker == uicompiled::tag("RBMP")) {
      UDIBitmap* bitmap = readBitmapRecord(c);
      if (!bitmap) {
        in.fail();
      } else {
        // The record holds only size, depth and pixels, so the opacity and the transparent colour
        // come from the node's fields.
        bitmap->setOpacity(n.alpha_);
        if (n.mask_) bitmap->setTransparentColor(*n.mask_);
        n.setBitmapObject(bitmap);
        // Gives up the reference that came with the new bitmap; from here on the node must hold
        // its own.
        bitmap->dropReference();
      }
    } else if (in.ok && marker != 0) {
      // Only the tag and 0 are valid markers; another value means that the fields and the file are
      // out of step.
      in.fail();
    }
  }
  if (node.isKindOf(FTextDisplayNode::kType)) {
    auto& n = static_cast<FTextDisplayNode&>(node);
    bool has = false;
    UColor color;
    in.i32(n.style_).i32(n.just_).optColor(has, color).i32(n.displayWidth_).str(n.units_);
    // Done only after a complete read, so a failure leaves the former brush and colour together.
    if (in.ok) setBrush(n.background_, n.backgroundColor_, has, color);
  }
  // A compiled script is dropped before its text is read.
  if (type == FScriptNode::kType) static_cast<FScriptNode&>(node).setCompiled(nullptr);
  ownFields(in, node);
  if (type == FFrameDecorNode::kType) {
    auto& n = static_cast<FFrameDecorNode&>(node);
    bool has = false;
    UColor color;
    in.i32(n.kind_).optColor(has, color);
    if (in.ok) setBrush(n.background_, n.backgroundColor_, has, color);
  } else if (type == FTextEditorNode::kType || type == FPathSelectorNode::kType) {
    auto& n = static_cast<FTextEditorNode&>(node);
    bool has = false;
    UColor color;
    in.i32(n.style_).optColor(has, color);
    if (in.ok) {
      if (n.background_) n.background_->dropReference();
      // Null stands for a node without a background colour of its own.
      n.background_ = has ? new (std::nothrow) UColor(color) : nullptr;
    }
  } else if (type == FSwitchNode::kType) {
    auto& n = static_cast<FSwitchNode&>(node);
    int32 events = 0;
    in.i32(events);
    // As with optional colours, a flag other than 0 or 1 ends the reading.
    if (in.ok && events != 0 && events != 1) in.fail();
    if (in.ok && events == 1)
      for (FString& e : n.events_) in.str(e);
  } else if (type == FTemplateNode::kType && in.ok) {
    // The window-style choice is the first whose bits the style holds whole.
    auto& n = static_cast<FTemplateNode&>(node);
    // A style of 0x400FF gives 0x400F2, 0x2FF gives 0xFF, 0xD3 gives 0xD2, and 0x10 holds none of
    // them whole and leaves 0.
    n.kind_ = 0;
    for (int32 kind : kTemplateKinds)
      if (isTemplateKind(n.style_, kind)) {
        n.kind_ = kind;
        break;
      }
  }
  return in.ok;
}

// Copies the four letters without the NUL in memory order, so a tag written as an integer and one
// read back compare equal as integers.
int32 uicompiled::tag(const char text[5]) {
  int32 value = 0;
  std::memcpy(&value, text, 4);
  return value;
}

uint32 uicompiled::folderHash(const char* folder) {
  // Each byte adds itself and 5000 to four times the sum so far, modulo 2^32: "a" gives 5097, "ab"
  // gives 98 + 4 * 5097 + 5000 = 25486. The cast to signed char gives bytes from 0x80 up the same
  // value on every platform, whatever the sign of plain char. The result is part of the cache file
  // names, so a changed formula no longer finds existing files.
  uint32 h = 0;
  for (const char* p = folder ? folder : ""; *p; ++p)
    h = static_cast<uint32>(static_cast<int32>(static_cast<signed char>(*p))) + 4u * h + 5000u;
  return h;
}

namespace {
FString currentLanguage() {
  // Starts out zeroed; the language code has to fit into these eight bytes with its NUL.
  char code[8] = {};
  UTranslator::global().getLanguageCode(code);
  return FString(code);
}

// The four section chunks: a tag and a node record, a tag, a count and records, or 0.
bool writeChunk(UIBinaryContext& c, const char* tagText, FTagNode* container, bool children) {
  Out o{*c.stream};
  // A lone 0 keeps the chunk's place, so the reader still finds four chunks in order.
  if (!container || container->countChildren() == 0) return o.i32(0).ok;
  o.i32(uicompiled::tag(tagText));
  // Header and scheme are stored as whole nodes, which the reader hands to the root. For resources
  // and templates only the children are stored, as the reader fills the containers its new root
  // already has.
  if (!children) return o.ok && uicompiled::writeNodeRecord(c, *container);
  o.i32(container->countChildren());
  for (int32 i = 0; o.ok && i < container->countChildren(); ++i)
    o.ok = uicompiled::writeNodeRecord(c, *container->childAt(i));
  return o.ok;
}

// n node records into the container, each added sorted; false at the first that fails.
bool readChildren(UIBinaryContext& c, FTagNode* container) {
  int32 n = 0;
  if (!container || !c.readInt32(n) || n < 0) return false;
  // A count that the bytes left cannot hold is turned down before the first node is made.
  if (n > c.remaining() / uicompiled::kMinNodeRecord) return false;
  for (int32 i = 0; i < n; ++i) {
    FTagNode* node = uicompiled::readNodeRecord(c);
    if (!node) return false;
    // The container owns the node only after a successful add; until then it is deleted here.
    // Children added earlier stay, and the caller releases the whole description.
    if (!container->addChildSorted(node)) {
      delete node;
      return false;
    }
  }
  return true;
}

// Whether an include of the header is newer than the compiled file.
bool includeIsNewer(UIBinaryContext& c, FTagNode* header) {
  // readCompiledDescription gives the time and path only for XML sources; for others no include is
  // looked at.
  if (!c.compiledTime || !c.sourcePath || !header) return false;
  FNFileSystem& fs = FNFileSystem::global();
  for (int32 i = 0; i < header->countChildren(); ++i) {
    FTagNode* child = header->childAt(i);
    if (child->getType() != FIncludeNode::kType) continue;
    auto* path = static_cast<FPath*>(c.sourcePath->clone());
    // Without memory for the path the answer is yes, so the cache is passed over and the source is
    // parsed again.
    if (!path) return true;
    // The include is looked for beside the source: same folder, other name.
    path->setName(static_cast<FIncludeNode*>(child)->getFile().text());
    CmTime modified, created;
    // An include that is missing or whose times cannot be read does not count as newer, nor does
    // one with exactly the time of the compiled file.
    const bool newer = fs.exists(path) && fs.getFileTimes(path, modified, created) &&
                       modified.getValue() > c.compiledTime->getValue();
    path->release();
    if (newer) return true;
  }
  return false;
}
} // namespace

// Writes the tag, the type, the node's own fields, the number of children, and then each child in
// the same form, so the tree lies in the file depth first.
bool uicompiled::writeNodeRecord(UIBinaryContext& c, const FTagNode& node) {
  Out o{*c.stream};
  o.i32(tag("NODE")).i32(node.getType());
  // writeBinary uses an Out of its own, so its failure does not show in o.ok and is tested
  // separately.
  if (!o.ok || !node.writeBinary(c)) return false;
  o.i32(node.countChildren());
  for (int32 i = 0; o.ok && i < node.countChildren(); ++i)
    o.ok = writeNodeRecord(c, *node.childAt(i));
  return o.ok;
}

FTagNode* uicompiled::readNodeRecord(UIBinaryContext& c) {
  // Bounds the recursion by the nesting in the file, so a deep file ends in a failure and not in
  // an exhausted stack.
  if (c.depth >= kMaxNesting) return nullptr;
  int32 marker = 0, type = 0;
  if (!c.readInt32(marker) || marker != tag("NODE") || !c.readInt32(type)) return nullptr;
  // The type number alone decides which class is made, and with it which fields readBinary takes
  // next.
  FTagNode* node = createNodeOfType(type);
  if (!node) return nullptr;
  int32 n = 0;
  // The child count is held against the bytes left, as in readChildren, before the loop starts.
  if (!node->readBinary(c) || !c.readInt32(n) || n < 0 || n > c.remaining() / kMinNodeRecord) {
    delete node;
    return nullptr;
  }
  ++c.depth;
  for (int32 i = 0; i < n; ++i) {
    FTagNode* child = readNodeRecord(c);
    // Failures leave the loop by break and not by return, so that the depth is lowered again
    // below.
    if (!child) break;
    if (!node->addChild(child)) {
      delete child;
      break;
    }
  }
  --c.depth;
  // A loop that was left early shows here as too few children, and then the record fails as a
  // whole.
  if (node->countChildren() != n) {
    delete node;
    return nullptr;
  }
  return node;
}

bool uicompiled::writeDescription(UIDescription& d, FStream& stream) {
  UIBinaryContext c(&stream);
  Out o{stream};
  // The reader compares the version and the language with its own and gives up when either
  // differs, so a file serves only the layout and language it was written for.
  o.i32(tag("UIDC")).i32(kVersion).str(currentLanguage());
  if (!o.ok) return false;
  // Must come before the nodes are written, since only bitmaps that are loaded have pixels to
  // store.
  d.preloadResources();
  FSkinNode* root = d.getRoot();
  if (!root) return false;
  // The order is fixed, and the first chunk that fails stops the rest. Without a scheme a 0 takes
  // its place.
  return writeChunk(c, "SHDR", root->getHeader(), false) &&
         writeChunk(c, "RSRC", root->getResources(), true) &&
         (d.hasScheme() ? writeChunk(c, "SCHM", root->getScheme(), false) : o.i32(0).ok) &&
         writeChunk(c, "TMPL", root->getTemplates(), true);
}

// Gives null for anything that does not fit: another magic, version or language, a newer include,
// or a record that fails. With headerOnly the result has just the header.
UIDescription* uicompiled::readDescription(UIBinaryContext& c, bool headerOnly) {
  FStream& s = *c.stream;
  const int64 start = s.tell();
  // The end is found by seeking there and back; all later size checks count against it.
  c.end = s.seek(0, 2);
  s.seek(start, 0);
  c.depth = 0;
  // A memory stream is read from its bytes directly.
  if (s.isTypeOf("FMemoryStream")) {
    auto& memory = static_cast<FMemoryStream&>(s);
    // The stream is back at its start position by now, which useMemory takes over. Setting end
    // again to the size of the memory changes nothing in meaning.
    c.useMemory(reinterpret_cast<const uint8*>(memory.getData()), memory.getSize());
  }
  int32 magic = 0, version = 0;
  if (!c.readInt32(magic) || magic != tag("UIDC") || !c.readInt32(version) || version != kVersion)
    return nullptr;
  FString language;
  In in{c};
  if (!in.str(language).ok || language.compare(currentLanguage()) != 0) return nullptr;
  auto* d = new (std::nothrow) UIDescription;
  if (!d) return nullptr;
  // The nodes are cut from the blocks of a node store, as the parser makes them.
  const FTagNodeStore store;
  FSkinNode* root = d->getRoot();
  auto fail = [&]() -> UIDescription* {
    // Releases the description with whatever has been attached to its root so far.
    d->release();
    return nullptr;
  };
  int32 chunk = 0;
  if (!root || !c.readInt32(chunk)) return fail();
  if (chunk == tag("SHDR")) {
    FTagNode* header = readNodeRecord(c);
    if (!header) return fail();
    if (!root->setHeader(header)) {
      // The root did not take the header, so it is still owned here; the scheme below is treated
      // the same way.
      delete header;
      return fail();
    }
    // Checked right after the header, before the costly chunks with the bitmaps are read.
    if (includeIsNewer(c, header)) return fail();
  }
  if (headerOnly) {
    // Leaves the stream just behind the header, as if it had been read directly.
    c.sync();
    return d;
  }
  if (!c.readInt32(chunk)) return fail();
  if (chunk == tag("RSRC") && !readChildren(c, root->getResources())) return fail();
  if (!c.readInt32(chunk)) return fail();
  if (chunk == tag("SCHM")) {
    FTagNode* scheme = readNodeRecord(c);
    if (!scheme) return fail();
    if (!root->setScheme(scheme)) {
      delete scheme;
      return fail();
    }
    if (UScheme* global = UScheme::getDefault()) {
      // The application's scheme is set back first, so that no colour of an earlier description
      // remains where this one names none. A file without a scheme chunk leaves it untouched.
      global->resetToDefaults();
      global->loadFromNode(scheme);
    }
  }
  if (!c.readInt32(chunk)) return fail();
  if (chunk == tag("TMPL") && !readChildren(c, root->getTemplates())) return fail();
  c.sync();
  return d;
}

namespace {
// The row length a bitmap of the width and depth has, in 64 bits.
int64 compiledDescriptionRowBytesOf(int64 width, int32 depth) {
  // Widths that do not fill a byte are rounded up: 9 pixels of 1 bit take 2 bytes, 5 of 4 bits
  // take 3. The next step rounds up to the row alignment; if that were 4, the 30 bytes of 10
  // pixels at 24 bits would become 32.
  int64 bytes = depth == 1 ? (width + 7) / 8 : depth == 4 ? (width + 1) / 2 : depth / 8 * width;
  const int64 a = UDIBitmap::kRowAlignment;
  return (bytes + a - 1) / a * a;
}

bool isBitmapDepth(int32 depth) {
  return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// The most a compressed payload may unpack to per byte (the deflate bound).
constexpr int64 kMaxExpansion = 1032;
} // namespace

bool writeBitmapRecord(UIBinaryContext& c, const UDIBitmap& bitmap, float factor) {
  FStream& s = *c.stream;
  Out o{s};
  const UPoint size(bitmap.getWidth(), bitmap.getHeight());
  o.i32(size.h).i32(size.v).i32(bitmap.getDepth());
  if (!o.ok || !bitmap.getBits()) return false;
  const int64 sizeAt = s.tell();
  // Holds the place of the payload size, which is known only after compression and filled in at
  // the end.
  o.i32(0);
  const int64 length = static_cast<int64>(size.v) * bitmap.getRowBytes();
  int64 payload = length;
  bool compressed = false;
  if (o.ok && factor > 0.0f) {
    FMemoryStream plain(bitmap.getBits(), length);
    FMemoryStream packed;
    // When compression fails, the branch below stores the plain pixels instead, so this is no
    // error of the record.
    if (FCompressionStream::encodeStream(plain, packed, nullptr, factor)) {
      compressed = true;
      payload = packed.getSize();
      o.i8(1);
      o.ok = o.ok && s.write(packed.getData(), payload) == payload;
    }
  }
  if (!compressed) {
    o.i8(0);
    o.ok = o.ok && s.write(bitmap.getBits(), length) == length;
  }
  // The size field has 32 bits with sign, so a larger payload cannot be recorded.
  if (!o.ok || payload > 0x7FFFFFFF) return false;
  const int64 endAt = s.tell();
  s.seek(sizeAt, 0);
  o.i32(static_cast<int32>(payload));
  // Back to the end, so that the next record follows this one and does not overwrite it.
  s.seek(endAt, 0);
  return o.ok && s.tell() == endAt;
}

UDIBitmap* readBitmapRecord(UIBinaryContext& c) {
  int32 width = 0, height = 0, depth = 0, size = 0;
  uint8 flag = 0;
  if (!c.readInt32(width) || !c.readInt32(height) || !c.readInt32(depth) || !c.readInt32(size) ||
      !c.readBytes(&flag, 1))
    return nullptr;
  // Everything is held against the file before memory is taken; no palette is stored, so
  // only depths of 16 bits and more can be made.
  if (width <= 0 || height <= 0 || !isBitmapDepth(depth) || depth < 16 || size < 0 ||
      size > c.remaining() || flag > 1)
    return nullptr;
  const int64 row = compiledDescriptionRowBytesOf(width, depth);
  // The most pixels the payload can yield: its own size when plain, 1032 times that when
  // compressed. A small payload with huge dimensions is thus refused before the bitmap is made.
  const int64 limit = flag == 0 ? size : static_cast<int64>(size) * kMaxExpansion;
  // Dividing instead of multiplying keeps the test free of overflow: with rows of 400 bytes and a
  // plain size of 20000, a height of 50 passes and 51 does not.
  if (row <= 0 || height > limit / row) return nullptr;
  const int64 length = row * height;
  if (flag == 0 && length != size) return nullptr;
  auto* bitmap = new (std::nothrow) UDIBitmap;
  if (!bitmap) return nullptr;
  auto fail = [&]() -> UDIBitmap* {
    bitmap->release();
    return nullptr;
  };
  // The pixels are filled in as one block, so the bitmap's real row length must agree with the
  // computed one.
  if (!bitmap->create(UPoint(width, height), depth, nullptr) || !bitmap->getBits() ||
      static_cast<int64>(bitmap->getRowBytes()) * height != length)
    return fail();
  if (flag == 0) {
    if (!c.readBytes(bitmap->getBits(), size)) return fail();
  } else {
    FMemoryStream packed;
    // copyTo works on the stream, so the position is handed over before and taken back after, also
    // when the copy fails.
    c.sync();
    const bool copied = c.stream->copyTo(packed, size);
    c.adopt();
    if (!copied) return fail();
    // After the copy the memory stream stands at its end; unpacking has to start at the first
    // byte.
    packed.rewind();
    auto* unpack =
        new (std::nothrow) FCompressionStream(&packed, static_cast<FCompressionEngine*>(nullptr));
    if (!unpack) return fail();
    int64 got = 0;
    bool ok = unpack->openForReading(-1);
    if (ok) {
      got = unpack->read(bitmap->getBits(), length);
      // Some pixels must come out, and asking for one byte more must yield nothing; a payload that
      // unpacks to more than the bitmap holds is refused.
      char extra = 0;
      ok = unpack->isValid() && got > 0 && got <= length && unpack->read(&extra, 1) <= 0 &&
           unpack->isValid();
    }
    unpack->release();
    if (!ok) return fail();
  }
  // The pixels were written directly into the buffer, so the bitmap has to be told.
  bitmap->contentChanged();
  return bitmap;
}

// The folder hash in front of the name keeps sources of equal name in different folders apart: for
// the folder text "ab" the file skin.xml gets the name 0000638E_skin.xml.compiled. The caller
// releases the path.
FNPath* getCompiledDescriptionPath(const FPath* source) {
  if (!source) return nullptr;
  FString folderText;
  source->getFolder(folderText);
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%08X_", uicompiled::folderHash(folderText.text()));
  FString name(prefix);
  name += source->getName();
  name += ".compiled";
  FString base;
  FNPath::getLocationFolder(FNPath::kUserDataFolder, base);
  FNPath userData(base.text(), FPath::kFolder);
  FNPath folder("Compiled Skins", userData, FPath::kFolder);
  return new (std::nothrow) FNPath(name.text(), folder, FPath::kFile);
}

bool writeCompiledDescription(UIDescription* description, const FPath* source) {
  if (!description) return false;
  FNPath* path = getCompiledDescriptionPath(source);
  if (!path) return false;
  FNFileSystem& fs = FNFileSystem::global();
  FStream* stream = fs.createStream(path, FFileSystem::kWrite, nullptr);
  bool ok = stream != nullptr;
  if (ok) {
    ok = uicompiled::writeDescription(*description, *stream);
    // Flushed before isValid is asked, so that an error in writing out the last bytes still
    // counts.
    stream->flush();
    ok = ok && stream->isValid();
    fs.closeStream(stream);
    // A file that could not be written whole is not left for the reader.
    if (!ok) fs.deleteFile(path);
  }
  path->release();
  return ok;
}

UIDescription* readCompiledDescription(const FPath* source, bool headerOnly) {
  FNPath* path = getCompiledDescriptionPath(source);
  if (!path) return nullptr;
  FNFileSystem& fs = FNFileSystem::global();
  auto* sourceCopy = static_cast<FPath*>(source->clone());
  UIDescription* d = nullptr;
  CmTime compiledTime, sourceTime, created;
  // Both files must exist, and the compiled one must be at least as new as the source; equal times
  // are accepted. Any step that fails leaves d null, which sends the caller to the source.
  if (sourceCopy && fs.exists(sourceCopy) && fs.exists(path) &&
      fs.getFileTimes(path, compiledTime, created) &&
      fs.getFileTimes(sourceCopy, sourceTime, created) &&
      compiledTime.getValue() >= sourceTime.getValue()) {
    if (FStream* stream = fs.openStream(path, FFileSystem::kRead, nullptr)) {
      // The file is read whole, then taken apart in memory.
      auto* memory = new (std::nothrow) FMemoryStream;
      const bool loaded = memory && stream->transferTo(*memory) && memory->isValid();
      fs.closeStream(stream);
      if (loaded) {
        memory->rewind();
        const bool xml = sourceCopy->getFileType().matches(gFileTypeXml);
        // Only an XML source has its includes compared with the time of the compiled file.
        UIBinaryContext c(memory, xml ? &compiledTime : nullptr, xml ? sourceCopy : nullptr);
        d = uicompiled::readDescription(c, headerOnly);
      }
      // The context points into this memory and is gone by now, so the memory can be released.
      if (memory) memory->release();
    }
  }
  if (sourceCopy) sourceCopy->release();
  path->release();
  return d;
}

// Returns null only when there is no source or it cannot be opened, parsed or given memory; a
// cache that is absent or does not fit just leads to parsing.
UIDescription* loadDescriptionFile(const FPath* source, FFileSystem* fileSystem) {
  if (!source) return nullptr;
  if (UIDescription* compiled = readCompiledDescription(source, false)) {
    compiled->setFileSystem(fileSystem, source);
    return compiled;
  }
  FNFileSystem& fs = FNFileSystem::global();
  auto* path = static_cast<FPath*>(source->clone());
  if (!path) return nullptr;
  FStream* stream = fs.openStream(path, FFileSystem::kRead, nullptr);
  UIDescription* d = nullptr;
  if (stream) {
    UIParser parser(stream, fileSystem);
    if (parser.parse(nullptr)) d = parser.takeDescription(true);
    fs.closeStream(stream);
  }
  path->release();
  if (!d) return nullptr;
  // Set before the cache is written, because writeDescription loads the resources first.
  d->setFileSystem(fileSystem, source);
  // A cache that cannot be written only costs the next start its speed.
  (void)writeCompiledDescription(d, source);
  return d;
}
