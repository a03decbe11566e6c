// The view nodes of UI description templates (one class per view tag) and the frame nodes
// that describe row and column layouts. Each reads its own attributes after the common view
// attributes of FViewNode and writes them back in the same syntax; the UI wizard builds the
// views from them.
#pragma once
#include "FViewNode.h"
#include "UColor.h"
#include "UIKeywords.h"
#include "UPen.h"

// Forward declarations are enough because this header uses both types only through pointers and
// references; code that calls into them needs their own headers.
class UComplexWindowShape;
class UIAttributeList;

// The top of a template. UIWizard::instantiateTemplate turns it into the root view and its child
// nodes into what lies inside, taking the rectangle, title, data and attachment from the common
// attributes and the background, shape, style and size limit from the fields here.
class FTemplateNode : public FViewNode {
  UI_NODE_CLASS(FTemplateNode, FViewNode, 46)
public:
  FTemplateNode() = default;
  ~FTemplateNode() override;
  // An attribute read here has to be written by writeAttributes as well, or it is lost when the
  // description is written back. The same pairing holds for the other node classes below.
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // A template node is its own template. The cast is needed because the method is const but hands
  // out a mutable pointer, so changes made through the result change this node.
  FTagNode* getTemplate() const override { return const_cast<FTemplateNode*>(this); }
  // Holds the shape (one reference; the old one released).
  void setWindowShape(UComplexWindowShape* shape);
  UComplexWindowShape* getWindowShape() const { return shape_; }
  const FString& getBackground() const { return background_; }
  const FString& getShapeName() const { return shapeName_; }
  int32 getButtons() const { return buttons_; }
  int32 getStyle() const { return style_; }
  int32 getKind() const { return kind_; }
  // Zero leaves the background image without attachments; any other value makes the wizard attach
  // the image on all sides, so that it follows the root's size.
  int32 getBackgroundStyle() const { return backgroundStyle_; }
  const FString& getHelp() const { return help_; }
  const URect& getSizeLimit() const { return sizeLimit_; }

private:
  // These are names, not objects: the wizard looks them up in its description each time the
  // template is built, and an empty name skips the lookup.
  FString background_, shapeName_;
  int32 buttons_ = 0, style_ = 0, kind_ = 0, backgroundStyle_ = 0;
  // Filled while a template is being built. A named shape is set again at each build, whereas an
  // outline made from a bitmap's mask is created only while this is null and then reused by later
  // builds.
  UComplexWindowShape* shape_ = nullptr;
  FString help_;
  // Handed to the window style hook together with style_, so it has an effect only where such a
  // hook is installed.
  URect sizeLimit_{80, 20, 10000, 10000};
};

// "control": a view of a registered control class; keeps every attribute of its element.
class FControlNode : public FViewNode {
  UI_NODE_CLASS(FControlNode, FViewNode, 47)
public:
  ~FControlNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool isValid() const override;
  bool getCustomAttribute(const char* name, FString& out) const;
  FString getAttributeText(const char* name) const;
  bool getIntegerAttribute(const char* name, int32& value) const;
  bool getJust(int32& just) const;
  bool getTextStyle(int32& style) const;
  bool getEditStyle(int32& style) const;
  bool getSwitchStyle(int32& style) const;
  bool getClassName(FString& out) const;
  const UIAttributeList* getAttributes() const { return attributes_; }

private:
  // Null in a fresh node, so callers of getAttributes must be ready for null before anything has
  // been read.
  UIAttributeList* attributes_ = nullptr;
};

// The nodes whose one own attribute is a "style" read through flag tables.
class FStyledViewNode : public FViewNode {
public:
  int32 getStyle() const { return style_; }

protected:
  // Starts at 0 unless a derived constructor chooses another value, as FAlignViewNode (3) and
  // FSwitchNode (1) do. What the bits mean depends on the tables of the derived class, so styles
  // of different node classes are not comparable.
  int32 style_ = 0;
};

// A view node whose own attribute is a "style" of the flags of one keyword table.
template <const UIKeyword* Table>
class FFlagStyleViewNode : public FStyledViewNode {
public:
  // The table is a template argument, so each table makes a separate class with its own pair of
  // methods. They are only declared here, which means that a use with a new table must be
  // instantiated where the bodies are defined.
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
};

// A view node whose own attribute is one text (required when the class says so).
class FTextAttributeViewNode : public FViewNode {
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // An optional text is valid even when empty, a required one only when it has content:
  // FHelpButtonNode passes false and is valid without a locator, while FBitmapDisplayNode passes
  // true and is invalid without a bitmap.
  bool isValid() const override { return !required_ || !text_.isEmpty(); }

protected:
  // Protected, so the attribute name and the required flag are fixed by the derived class and
  // cannot vary between nodes of one class.
  FTextAttributeViewNode(const char* attribute, bool required)
      : attribute_(attribute), required_(required) {}
  FString text_;

private:
  // Only the pointer is kept, not a copy of the name, so it must outlive the node. The derived
  // classes here pass string literals, which do.
  const char* attribute_;
  bool required_;
};

class FAlignViewNode : public FStyledViewNode {
  // The macro is given FViewNode although the direct base is FStyledViewNode, which declares no
  // type number of its own. The other classes built on the shared helper bases do the same.
  UI_NODE_CLASS(FAlignViewNode, FViewNode, 48)
public:
  // Set in the body because style_ belongs to the base class and cannot appear in this class's
  // initialiser list.
  FAlignViewNode() { style_ = 3; }
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
};

class FAlternateViewNode : public FFlagStyleViewNode<uikeys::kAlternativeOptions> {
  UI_NODE_CLASS(FAlternateViewNode, FViewNode, 49)
};

// This class and the two radio button classes after it add no attributes, so reading, writing and
// validity are those of FViewNode; the type number is what tells them apart.
class FButtonNode : public FViewNode {
  UI_NODE_CLASS(FButtonNode, FViewNode, 50)
};
class FRadioButtonNode : public FViewNode {
  UI_NODE_CLASS(FRadioButtonNode, FViewNode, 54)
};
class FBitmapRadioButtonNode : public FViewNode {
  UI_NODE_CLASS(FBitmapRadioButtonNode, FViewNode, 79)
};

class FHelpButtonNode : public FTextAttributeViewNode {
  UI_NODE_CLASS(FHelpButtonNode, FViewNode, 51)
public:
  FHelpButtonNode() : FTextAttributeViewNode("locator", false) {}
  const FString& getLocator() const { return text_; }
};

class FSwitchNode : public FStyledViewNode {
  UI_NODE_CLASS(FSwitchNode, FViewNode, 52)
public:
  FSwitchNode() { style_ = 1; }
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  bool hasEventScripts() const;
  int32 getJust() const { return just_; }
  const FString& getBitmap() const { return bitmap_; }
  const FString& getIcon() const { return icon_; }
  const FString& getBlink() const { return blink_; }
  const UPoint& getOffset() const { return offset_; }
  // An index outside 0 to 5 falls back to the first entry instead of failing: both -1 and 6 return
  // events_[0]. A caller therefore cannot detect a bad index from the result.
  const FString& getEvent(int32 index) const { return events_[index < 0 || index > 5 ? 0 : index]; }

private:
  int32 just_ = 0;
  FString bitmap_, icon_, blink_;
  UPoint offset_;
  FString events_[6];
};

class FCheckBoxNode : public FStyledViewNode {
  UI_NODE_CLASS(FCheckBoxNode, FViewNode, 53)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmap() const { return bitmap_; }

private:
  FString bitmap_;
};

// When the view built for a node is a URadioGroup, UIWizard::buildChildren does not go on to the
// nodes below it, unlike for other views.
class FRadioGroupNode : public FViewNode {
  UI_NODE_CLASS(FRadioGroupNode, FViewNode, 55)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getAlign() const { return align_; }
  int32 getSpacing() const { return spacing_; }
  const FString& getBitmaps() const { return bitmaps_; }

private:
  int32 align_ = 0, spacing_ = 0;
  FString bitmaps_;
};

class FScrollBarNode : public FStyledViewNode {
  UI_NODE_CLASS(FScrollBarNode, FViewNode, 56)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmaps() const { return bitmaps_; }

private:
  FString bitmaps_;
};

class FSliderNode : public FStyledViewNode {
  UI_NODE_CLASS(FSliderNode, FViewNode, 57)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmap() const { return bitmap_; }
  const FString& getHandle() const { return handle_; }
  const FString& getBackground() const { return background_; }
  const UPoint& getOffset() const { return offset_; }
  const UColor& getStripColor() const { return stripColor_; }

private:
  FString bitmap_, handle_, background_;
  UPoint offset_;
  UColor stripColor_;
};

class FKnobNode : public FStyledViewNode {
  UI_NODE_CLASS(FKnobNode, FViewNode, 58)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getHandle() const { return handle_; }
  const FString& getBackground() const { return background_; }
  const FString& getBitmap() const { return bitmap_; }
  const UPoint& getOffset() const { return offset_; }

private:
  FString handle_, background_, bitmap_;
  UPoint offset_;
};

// "text" and its kinds: style, justification, background brush, display width, units.
class FTextDisplayNode : public FStyledViewNode {
  UI_NODE_CLASS(FTextDisplayNode, FViewNode, 59)
public:
  ~FTextDisplayNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getJust() const { return just_; }
  const UBrush* getBackground() const { return background_; }
  int32 getDisplayWidth() const { return displayWidth_; }
  const FString& getUnits() const { return units_; }

protected:
  // The flag table this kind adds to the text options (null for none).
  virtual const UIKeyword* ownOptions() const { return nullptr; }
  UColor backgroundColor_;
  int32 just_ = 0;
  // Null when no background has been set, so users of getBackground must test it before painting
  // or copying. The colour next to it is a plain value and cannot express that absence.
  UBrush* background_ = nullptr;
  // Starts below zero, so a width that was never set can be told from a width of 0.
  int32 displayWidth_ = -1;
  FString units_;
};

class FEditNode : public FTextDisplayNode {
  UI_NODE_CLASS(FEditNode, FTextDisplayNode, 60)
protected:
  // Supplies the extra flags for this kind, while reading and writing stay with FTextDisplayNode.
  // A new text kind that differs only in its flags needs no more than this override.
  const UIKeyword* ownOptions() const override;
};
class FValueBoxNode : public FTextDisplayNode {
  UI_NODE_CLASS(FValueBoxNode, FTextDisplayNode, 61)
protected:
  const UIKeyword* ownOptions() const override;
};
// Keeps the null ownOptions of its base, so no flags are added to the common text options.
class FRationalBoxNode : public FTextDisplayNode {
  UI_NODE_CLASS(FRationalBoxNode, FTextDisplayNode, 62)
};
class FOptionMenuNode : public FTextDisplayNode {
  UI_NODE_CLASS(FOptionMenuNode, FTextDisplayNode, 64)
public:
  // One bit (bit 12) of the style word, to be tested with a mask and not compared with the whole
  // style.
  static constexpr int32 kPopDown = 0x1000;
  // Overridden along with writeAttributes because this kind has a rectangle of its own, which a
  // flag table cannot describe.
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const URect& getPopupRect() const { return popupRect_; }

protected:
  const UIKeyword* ownOptions() const override;

private:
  URect popupRect_;
};
class FOptionToggleNode : public FTextDisplayNode {
  UI_NODE_CLASS(FOptionToggleNode, FTextDisplayNode, 65)
protected:
  const UIKeyword* ownOptions() const override;
};
class FBitmapTextDisplayNode : public FTextDisplayNode {
  UI_NODE_CLASS(FBitmapTextDisplayNode, FTextDisplayNode, 66)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmapFont() const { return bitmapFont_; }

private:
  FString bitmapFont_;
};

class FUpDownBoxNode : public FFlagStyleViewNode<uikeys::kUpDownBoxOptions> {
  UI_NODE_CLASS(FUpDownBoxNode, FViewNode, 63)
};

class FImageNode : public FStyledViewNode {
  UI_NODE_CLASS(FImageNode, FViewNode, 67)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // An image node without a bitmap name is invalid, although the other attributes may be complete.
  bool isValid() const override { return !bitmap_.isEmpty(); }
  const FString& getBitmap() const { return bitmap_; }

private:
  FString bitmap_;
};

class FLabelNode : public FStyledViewNode {
  UI_NODE_CLASS(FLabelNode, FViewNode, 68)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getJust() const { return just_; }

private:
  // Starts at 1, unlike the justification of FTextDisplayNode, which starts at 0.
  int32 just_ = 1;
};

class FTextViewNode : public FViewNode {
  UI_NODE_CLASS(FTextViewNode, FViewNode, 69)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getJust() const { return just_; }

private:
  int32 just_ = 1;
};

class FExpandViewNode : public FStyledViewNode {
  UI_NODE_CLASS(FExpandViewNode, FViewNode, 70)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getExpandTemplate() const { return expandTemplate_; }
  const FString& getId() const { return id_; }

private:
  FString expandTemplate_, id_;
};

// The spacing of row/column and custom views: four numbers, else an expression resolved
// with the view's size.
class FSpacedViewNode : public FStyledViewNode {
public:
  void resolve() override;
  const UPoint& getSpacing() const { return spacing_; }
  const UPoint& getSpacingSize() const { return spacingSize_; }
  const FString& getSpacingExpression() const { return spacingExpression_; }

protected:
  // Helpers for the readAttributes and writeAttributes of derived classes; this class does not
  // override those two itself, so a derived class has to call the helpers for its spacing to be
  // kept.
  void readSpacing(const UIAttributeList& list);
  bool writeSpacing(UIAttributeList& list) const;
  // Kept apart from resolve() so that a class with its own resolve(), such as FCustomViewNode, can
  // settle the spacing without the rest of the base behaviour.
  void resolveSpacing();
  UPoint spacing_, spacingSize_;
  FString spacingExpression_;
};

class FRowColumnNode : public FSpacedViewNode {
  UI_NODE_CLASS(FRowColumnNode, FViewNode, 71)
public:
  static constexpr int32 kVertical = 2;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getCellSize() const { return cellSize_; }
  int32 getReserved() const { return reserved_; }
  void setReserved(int32 value) { reserved_ = value; }

private:
  int32 reserved_ = 0;
  // Negative until set, so that an unset size differs from 0.
  int32 cellSize_ = -1;
};

class FRackViewNode : public FRowColumnNode {
  UI_NODE_CLASS(FRackViewNode, FRowColumnNode, 72)
};

class FBitmapScaleNode : public FStyledViewNode {
  UI_NODE_CLASS(FBitmapScaleNode, FViewNode, 73)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // Both images are needed: a node that names only the bitmap or only the background is invalid.
  bool isValid() const override { return !bitmap_.isEmpty() && !background_.isEmpty(); }
  const FString& getMaximum() const { return maximum_; }
  const FString& getBitmap() const { return bitmap_; }
  const FString& getBackground() const { return background_; }
  const UPoint& getOffset() const { return offset_; }
  int32 getSegmentSize() const { return segmentSize_; }

private:
  FString maximum_, bitmap_, background_;
  UPoint offset_;
  int32 segmentSize_ = 1;
};

class FBitmapDisplayNode : public FTextAttributeViewNode {
  UI_NODE_CLASS(FBitmapDisplayNode, FViewNode, 74)
public:
  FBitmapDisplayNode() : FTextAttributeViewNode("bitmap", true) {}
  const FString& getBitmap() const { return text_; }
};

class FFrameDecorNode : public FViewNode {
  UI_NODE_CLASS(FFrameDecorNode, FViewNode, 75)
public:
  ~FFrameDecorNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getKind() const { return kind_; }
  const UBrush* getBackground() const { return background_; }

private:
  int32 kind_ = 0;
  UColor backgroundColor_;
  UBrush* background_ = nullptr;
};

class FMultiPaneNode : public FViewNode {
  UI_NODE_CLASS(FMultiPaneNode, FViewNode, 76)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  int32 getKind() const { return kind_; }

private:
  int32 kind_ = 1;
};

class FListBoxNode : public FStyledViewNode {
  UI_NODE_CLASS(FListBoxNode, FViewNode, 77)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
};

class FMatrixViewNode : public FListBoxNode {
  // Here the macro names the direct base, because FListBoxNode has a type number of its own,
  // unlike the shared helper bases.
  UI_NODE_CLASS(FMatrixViewNode, FListBoxNode, 86)
};

class FProgressBarNode : public FFlagStyleViewNode<uikeys::kProgressBarOptions> {
  UI_NODE_CLASS(FProgressBarNode, FViewNode, 78)
};

class FGraphicsViewNode : public FTextAttributeViewNode {
  UI_NODE_CLASS(FGraphicsViewNode, FViewNode, 80)
public:
  FGraphicsViewNode() : FTextAttributeViewNode("script", true) {}
  const FString& getScript() const { return text_; }
};

class FLinkViewNode : public FViewNode {
  UI_NODE_CLASS(FLinkViewNode, FViewNode, 81)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // Either one is enough: a link without a target is still valid if it has a name, and a link
  // without a name is valid if it has a target.
  bool isValid() const override { return !href_.isEmpty() || !name_.isEmpty(); }
  const FString& getHref() const { return href_; }

private:
  FString href_;
};

// A custom view resolves its spacing and children, not its own size expression (that is
// evaluated when another node refers to it).
class FCustomViewNode : public FSpacedViewNode {
  UI_NODE_CLASS(FCustomViewNode, FViewNode, 82)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  void resolve() override;
};

class FScrollDisplayNode : public FViewNode {
  UI_NODE_CLASS(FScrollDisplayNode, FViewNode, 83)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmapFont() const { return bitmapFont_; }
  int32 getStep() const { return step_; }
  int32 getDistance() const { return distance_; }
  const FString& getModeValue() const { return modeValue_; }
  int32 getRate() const { return rate_; }

private:
  FString bitmapFont_;
  int32 step_ = 1, distance_ = 0;
  FString modeValue_;
  int32 rate_ = 150;
};

class FTextEditorNode : public FStyledViewNode {
  UI_NODE_CLASS(FTextEditorNode, FViewNode, 84)
public:
  ~FTextEditorNode() override;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const UColor* getBackground() const { return background_; }

private:
  // A pointer and not a value, so that null can stand for no background colour. Note that this is
  // a colour, whereas FTextDisplayNode holds a brush.
  UColor* background_ = nullptr;
};

// Written out by hand because its kind does not follow its C++ base: the attributes come from
// FTextEditorNode, but the type chain goes straight to FViewNode.
class FPathSelectorNode : public FTextEditorNode {
public:
  static constexpr int32 kType = 85;
  int32 getType() const override { return kType; }
  // Skips FTextEditorNode, so a question about type 84 is answered by FViewNode and not by the
  // class this one derives from. Code that looks for text editors by type must not count on
  // finding path selectors that way.
  bool isKindOf(int32 type) const override { return type == kType || FViewNode::isKindOf(type); }
  // Returns null when memory runs out, so the result must be checked.
  FTagNode* create() const override { return new (std::nothrow) FPathSelectorNode; }
};

class FSeparatorViewNode : public FStyledViewNode {
  // UIWizard::buildChildren has a case of its own for this type. The node gives no single view:
  // its children go into the surrounding parent and a separator is placed between each
  // neighbouring pair.
  UI_NODE_CLASS(FSeparatorViewNode, FViewNode, 41)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  const FString& getBitmap() const { return bitmap_; }
  int32 getMinTopLeft() const { return minTopLeft_; }
  int32 getMinBottomRight() const { return minBottomRight_; }

private:
  FString bitmap_;
  // The least sizes kept before and after a separator; the wizard passes them to each separator
  // that it creates for this node.
  int32 minTopLeft_ = 35, minBottomRight_ = 35;
};

// "frame", "row" and "col": row and column layouts inside templates (not views).
class FFrameNode : public FTagNode {
  // Derives from FTagNode, so it has none of the common view attributes and must not be cast to
  // FViewNode. The wizard turns it into a URowColumn.
  UI_NODE_CLASS(FFrameNode, FTagNode, 35)
public:
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // Width and height act as minimums: the wizard fits the layout to its content and enlarges it
  // only if the result is smaller than these. The default 0 therefore means the content alone
  // decides.
  int32 getWidth() const { return width_; }
  int32 getHeight() const { return height_; }
  // One margin and one spacing serve both directions; the wizard passes each of them twice to the
  // layout.
  int32 getMargin() const { return margin_; }
  int32 getSpacing() const { return spacing_; }
  // Zero leaves the attachment of the built view as it is.
  int32 getAttach() const { return attach_; }
  int32 getStyle() const { return style_; }

private:
  int32 width_ = 0, height_ = 0, margin_ = 0, spacing_ = 0, attach_ = 0, style_ = 0;
};
// The one frame kind laid out horizontally; a plain FFrameNode is vertical, just as FFrameColNode
// is.
class FFrameRowNode : public FFrameNode {
  UI_NODE_CLASS(FFrameRowNode, FFrameNode, 36)
};
class FFrameColNode : public FFrameNode {
  UI_NODE_CLASS(FFrameColNode, FFrameNode, 37)
};
