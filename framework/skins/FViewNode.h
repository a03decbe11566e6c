// The base of every view node of a UI description: the common view attributes (name,
// data, position and size or a size expression, attachment, title, tip, cursor) that the
// UI wizard builds a view from. A size given as an expression is kept as text until
// resolveSize evaluates it (once). Owned by its parent node like every node.
#pragma once
#include "FTagNode.h"
#include "UFont.h"
#include "URect.h"

class FTemplateNode;

class FViewNode : public FTagNode {
  UI_NODE_CLASS(FViewNode, FTagNode, 45)
public:
  static constexpr int32 kMaxDepth = 10;

  FViewNode() = default;
  bool readAttributes(const UIAttributeList& list) override;
  bool writeAttributes(UIAttributeList& list) const override;
  // resolveSize with depth 0, then the children.
  void resolve() override;
  bool isValid() const override { return true; }

  // The nearest ancestor template ("template" answers itself).
  virtual FTagNode* getTemplate() const;
  // Evaluates the size expression once; false only when the depth exceeds 10.
  virtual bool resolveSize(int32 depth);

  // (left, top, left + width, top + height), computed in 64 bits and saturated.
  URect getRect() const;
  void setRect(const URect& rect);
  // The node's rectangle, or when that is empty the union of its topmost view descendants.
  URect getBounds() const;
  // The font of the nearest "font" ancestor (face, family, then scheme font).
  bool getFont(UFont& font) const;
  // The nearest preceding sibling whose type is above 44, or null.
  FViewNode* previousViewSibling() const;

  const UPoint& getPosition() const { return position_; }
  void setPosition(const UPoint& p) { position_ = p; }
  int32 getWidth() const { return width_; }
  int32 getHeight() const { return height_; }
  void setSize(int32 width, int32 height) {
    width_ = width;
    height_ = height;
  }
  const FString& getSizeExpression() const { return sizeExpression_; }
  void setSizeExpression(const char* text) { sizeExpression_ = text ? text : ""; }
  int32 getAttach() const { return attach_; }
  void setAttach(int32 attach) { attach_ = attach; }
  const FString& getTitle() const { return title_; }
  void setTitle(const char* text) { title_ = text ? text : ""; }
  const FString& getTip() const { return tip_; }
  void setTip(const char* text) { tip_ = text ? text : ""; }
  const FString& getCursor() const { return cursor_; }

protected:
  // A translated text when skin option 0x10 is set, else the text itself.
  static void readTranslated(const UIAttributeList& list, const char* name, FString& out);

  UPoint position_;
  int32 width_ = 0;
  int32 height_ = 0;
  FString sizeExpression_;
  int32 attach_ = 0;
  FString title_;
  FString tip_;
  FString cursor_;
};

// Attachment values: "all" for the four sides, else the attach keywords.
int32 UIReadAttach(const char* text);
FString UIFormatAttach(int32 attach);
