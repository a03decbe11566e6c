// The nodes of a UI description that are neither views nor template logic: the header and
// its entries, the resources (bitmaps of five kinds, collections, bitmap fonts, cursors,
// animations, window shapes, presets, custom settings), the scheme's colours, sizes and
// fonts, comments, scripts, and the column descriptions of lists. A resource node holds the
// object its description makes from it on first use (one reference) and releases it when it
// is deleted or reads its attributes again.
#pragma once
#include "FTagNode.h"
#include "UColor.h"
#include "UFont.h"
#include "URect.h"

class CmObject;
class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UComplexWindowShape;
class UCursor;

// Containers of the sections of a description.
class FHeaderNode : public FTagNode {
  UI_NODE_CLASS(FHeaderNode, FTagNode, 3)
};
class FResourcesNode : public FTagNode {
  UI_NODE_CLASS(FResourcesNode, FTagNode, 6)
};
class FSchemeNode : public FTagNode {
  UI_NODE_CLASS(FSchemeNode, FTagNode, 21)
};
class FScriptsNode : public FTagNode {
  UI_NODE_CLASS(FScriptsNode, FTagNode, 27)
};
class FTemplatesNode : public FTagNode {
  UI_NODE_CLASS(FTemplatesNode, FTagNode, 34)
};

// An XML comment; its text is the name ("comment" in attribute form).
class FCommentNode : public FTagNode {
  UI_NODE_CLASS(FCommentNode, FTagNode, 1)
public:
  FCommentNode() = default;
  explicit FCommentNode(const char* text) : FTagNode(text) {}
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
};

// "info": a named value of the header.
class FInfoNode : public FTagNode {
  UI_NODE_CLASS(FInfoNode, FTagNode, 4)
public:
  FInfoNode() = default;
  FInfoNode(const char* name, const char* value) : FTagNode(name), value_(value ? value : "") {}
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getValue() const { return value_; }
  void setValue(const char* value) { value_ = value ? value : ""; }

private:
  FString value_;
};

// "include": a file (kept in the name, "/" made "\") and a condition.
class FIncludeNode : public FTagNode {
  UI_NODE_CLASS(FIncludeNode, FTagNode, 5)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getFile() const { return name_; }
  const FString& getCondition() const { return condition_; }

private:
  FString condition_;
};

// "translations": a translation file of the header (its condition is not evaluated).
class FTranslationsNode : public FIncludeNode {
  UI_NODE_CLASS(FTranslationsNode, FIncludeNode, 26)
};

// The base of the nodes that name a file: "path", "/" made "\"; valid with a path.
class FResNode : public FTagNode {
  UI_NODE_CLASS(FResNode, FTagNode, 7)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isValid() const override { return !path_.isEmpty(); }
  const FString& getPath() const { return path_; }
  void setPath(const char* path) { path_ = path ? path : ""; }

protected:
  FString path_;
};

// "bitmap": a picture from a file or another bitmap resource, with a mask colour and alpha.
class FBitmapNode : public FResNode {
  UI_NODE_CLASS(FBitmapNode, FResNode, 8)
public:
  FBitmapNode() = default;
  ~FBitmapNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const UColor* getMask() const { return mask_; }
  int16 getAlpha() const { return alpha_; }
  UBitmap* getBitmapObject() const { return bitmap_; }
  // Releases the old object and references the new one.
  void setBitmapObject(UBitmap* bitmap);
  // Forgets the object without releasing it.
  void forgetBitmapObject() { bitmap_ = nullptr; }
  bool isTemporary() const { return data_.find("temporary") >= 0; }
  bool isReference() const { return data_.find("reference") >= 0; }

private:
  UColor* mask_ = nullptr;
  int16 alpha_ = -1;
  UBitmap* bitmap_ = nullptr;
};

class FFilmStripNode : public FBitmapNode {
  UI_NODE_CLASS(FFilmStripNode, FBitmapNode, 9)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isValid() const override { return !path_.isEmpty() && frameCount_ > 0; }
  int32 getFrameCount() const { return frameCount_; }
  int32 getDefaultFrame() const { return defaultFrame_; }
  int32 getFrameAlign() const { return frameAlign_; }
  int32 getInterval() const { return interval_; }

private:
  int32 frameCount_ = 0;
  int32 defaultFrame_ = 0;
  int32 frameAlign_ = 0;
  int32 interval_ = 0;
};

class FDynamicBitmapNode : public FBitmapNode {
  UI_NODE_CLASS(FDynamicBitmapNode, FBitmapNode, 10)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getStyle() const { return style_; }
  const URect& getCenter() const { return center_; }

private:
  int32 style_ = 0;
  URect center_;
};

class FThemeBitmapNode : public FBitmapNode {
  UI_NODE_CLASS(FThemeBitmapNode, FBitmapNode, 11)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getGroup() const { return group_; }

private:
  FString group_;
};

class FSectionNode : public FBitmapNode {
  UI_NODE_CLASS(FSectionNode, FBitmapNode, 13)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isValid() const override { return !path_.isEmpty() && !rect_.isEmpty(); }
  const URect& getRect() const { return rect_; }

private:
  URect rect_;
};

// "collection": a bitmap collection of its bitmap children.
class FCollectionNode : public FTagNode {
  UI_NODE_CLASS(FCollectionNode, FTagNode, 12)
public:
  ~FCollectionNode() override;
  UBitmapCollection* getCollection() const { return collection_; }
  void setCollection(UBitmapCollection* collection);

private:
  UBitmapCollection* collection_ = nullptr;
};

// "cursor": a cursor read from its file.
class FCursorNode : public FResNode {
  UI_NODE_CLASS(FCursorNode, FResNode, 14)
public:
  ~FCursorNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  UCursor* getCursor() const { return cursor_; }
  void setCursor(UCursor* cursor);

private:
  UCursor* cursor_ = nullptr;
};

// "animation": a mode and a copy of every attribute (for custom animation classes).
class FAnimationNode : public FTagNode {
  UI_NODE_CLASS(FAnimationNode, FTagNode, 15)
public:
  ~FAnimationNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getMode() const { return mode_; }
  int32 getRepeatMode() const { return mode_ & 0xF; }
  bool getBitmapName(FString& out) const;
  bool getClassName(FString& out) const;
  const UIAttributeList* getAttributes() const { return attributes_; }

private:
  int32 mode_ = 0;
  UIAttributeList* attributes_ = nullptr;
};

// "bitmapfont": a font drawn from a strip bitmap.
class FBitmapFontNode : public FTagNode {
  UI_NODE_CLASS(FBitmapFontNode, FTagNode, 17)
public:
  ~FBitmapFontNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmap() const { return bitmap_; }
  const FString& getChars() const { return chars_; }
  const FString& getCharWidth() const { return charWidth_; }
  UBitmapFont* getFont() const { return font_; }
  void setFont(UBitmapFont* font);

private:
  FString bitmap_, chars_, charWidth_;
  UBitmapFont* font_ = nullptr;
};

// "shape": a window shape of its areas.
class FShapeNode : public FTagNode {
  UI_NODE_CLASS(FShapeNode, FTagNode, 18)
public:
  ~FShapeNode() override;
  UComplexWindowShape* getShape() const { return shape_; }
  void setShape(UComplexWindowShape* shape);

private:
  UComplexWindowShape* shape_ = nullptr;
};

// "area": one bitmap of a window shape with its attachment and offset.
class FAreaNode : public FTagNode {
  UI_NODE_CLASS(FAreaNode, FTagNode, 19)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isValid() const override { return !bitmap_.isEmpty(); }
  const FString& getBitmap() const { return bitmap_; }
  const UPoint& getOffset() const { return offset_; }
  int32 getAttach() const { return attach_; }

private:
  FString bitmap_;
  UPoint offset_;
  int32 attach_ = 0;
};

// "preset": a preset file for the preset pool.
class FPresetNode : public FResNode {
  UI_NODE_CLASS(FPresetNode, FResNode, 20)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getFlags() const { return flags_; }

private:
  int32 flags_ = 0;
};

// "color": a named colour of the scheme.
class FColorNode : public FTagNode {
  UI_NODE_CLASS(FColorNode, FTagNode, 22)
public:
  FColorNode() = default;
  explicit FColorNode(const char* name) : FTagNode(name) {}
  FColorNode(const char* name, const UColor& color) : FTagNode(name), color_(color) {}
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const UColor& getColor() const { return color_; }
  void setColor(const UColor& color) { color_ = color; }

private:
  UColor color_;
};

// "size": a named metric of the scheme.
class FSizeNode : public FTagNode {
  UI_NODE_CLASS(FSizeNode, FTagNode, 23)
public:
  FSizeNode() = default;
  FSizeNode(const char* name, int32 value) : FTagNode(name), value_(value) {}
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getValue() const { return value_; }

private:
  int32 value_ = 0;
};

// "font": a font of the scheme, or the font of the views below it in a template.
class FFontNode : public FTagNode {
  UI_NODE_CLASS(FFontNode, FTagNode, 38)
public:
  FFontNode() : color_(0) {}
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isValid() const override { return !face_.isEmpty() || !name_.isEmpty(); }
  // The first face of the comma-separated list that the installed fonts know.
  bool fontFromFace(UFont& font) const;
  // The first name of the list that is a built-in font family.
  bool fontFromFamily(UFont& font) const;
  // The application scheme's font of the node's name.
  bool fontFromScheme(UFont& font) const;
  // Face, family, then scheme.
  bool getFont(UFont& font) const;
  void setFromFont(const UFont& font);
  const FString& getFace() const { return face_; }
  int32 getSize() const { return size_; }
  int16 getStyle() const { return style_; }
  int32 getMode() const { return mode_; }
  const UColor& getColor() const { return color_; }

private:
  void applyTo(UFont& font) const;
  FString face_;
  int32 size_ = 12;
  int16 style_ = 0;
  int32 mode_ = 0;
  UColor color_;
};

// "script": a script's text (the element's content) and its compiled form.
class FScriptNode : public FTagNode {
  UI_NODE_CLASS(FScriptNode, FTagNode, 28)
public:
  ~FScriptNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  void setText(const char* text) override;
  const char* getText() const override { return text_.text(); }
  // Appends a piece of character data.
  bool appendText(const char* text, int32 length);
  CmObject* getCompiled() const { return compiled_; }
  void setCompiled(CmObject* script);

private:
  FString text_;
  CmObject* compiled_ = nullptr;
};

// "customsettings": a custom view's settings (style, title, category).
class FCustomSettingsNode : public FTagNode {
  UI_NODE_CLASS(FCustomSettingsNode, FTagNode, 31)
public:
  static constexpr int32 kDefault = 0x100;
  static constexpr int32 kExtended = 8;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isDefault() const { return (style_ & kDefault) != 0; }
  int32 getStyle() const { return style_; }
  const FString& getTitle() const { return title_; }
  const FString& getCategory() const { return category_; }

private:
  int32 style_ = 0;
  FString title_, category_;
};

class FCustomItemNode : public FTagNode {
  UI_NODE_CLASS(FCustomItemNode, FTagNode, 32)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getTitle() const { return title_; }
  const FString& getAlternative() const { return alternative_; }
  const FString& getGroup() const { return group_; }
  int32 getStyle() const { return style_; }
  const FString& getCondition() const { return condition_; }
  const FString& getCommand() const { return command_; }
  const FString& getShortcut() const { return shortcut_; }

private:
  FString title_, alternative_, group_;
  int32 style_ = 0;
  FString condition_, command_;
  // The key's text as the skin gives it (written back unchanged).
  FString shortcut_;
};

class FCustomGroupNode : public FTagNode {
  UI_NODE_CLASS(FCustomGroupNode, FTagNode, 33)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getParentName() const { return parentName_; }
  int32 getStyle() const { return style_; }
  int32 getAttach() const { return attach_; }

private:
  FString parentName_;
  int32 style_ = 0;
  int32 attach_ = 0;
};

// "columns" and "column": the column descriptions of list and matrix views.
class FColumnListNode : public FTagNode {
  UI_NODE_CLASS(FColumnListNode, FTagNode, 87)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getStyle() const { return style_; }

private:
  int32 style_ = 0;
};

class FColumnNode : public FTagNode {
  UI_NODE_CLASS(FColumnNode, FTagNode, 88)
public:
  static constexpr int32 kBitmapKind = 0x10;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getTitle() const { return title_; }
  int32 getWidth() const { return width_; }
  int32 getMinWidth() const { return minWidth_; }
  int32 getStyle() const { return style_; }
  int32 getJust() const { return just_; }

private:
  FString title_;
  int32 width_ = 0, minWidth_ = 0, style_ = 0, just_ = 1;
};

// The "just" texts of labels, text views and columns: empty for 1, "center" for 0.
FString UIFormatJustify(int32 just);
