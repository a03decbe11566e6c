// A plain view that draws a frame, group box, separator or filled area from the scheme and
// gives its subviews the inner area that leaves room for the frame and its title (the
// view's bounds). Kinds below 0 fill or frame with the frame's own brush and are the
// background of their subviews; the others show their parent's background.
// User-interface thread only.
#pragma once
#include "UPen.h"
#include "UView.h"
#include <new>

class UFrame : public UView {
public:
  // Kinds, with the UI description's keywords.
  static constexpr int32 kSolidRect = -1;  // "solidrect"
  static constexpr int32 kFrameRect = -2;  // "framerect"
  static constexpr int32 kInvisible = -3;  // "invisible"
  static constexpr int32 kWorkArea = 0;    // "workarea"
  static constexpr int32 kDialogFrame = 2; // "dialogframe"
  static constexpr int32 kGroupFrame = 3;  // "groupframe"
  static constexpr int32 kSeparator = 17;  // "separator"

  // The default form: kind "workarea", no title.
  UFrame();
  // The brush is the scheme's window background; the inner area is laid out at once.
  UFrame(const URect& frame, int32 kind, const char* title);
  UFrame(const UFrame& other);
  UFrame& operator=(const UFrame&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UFrame(*this); }

  bool draw(const URect& update) override;
  const UBrush& getBackgroundBrush() const override;
  void setTitle(const char* title) override;
  void fitBoundsToFrame() override;

  void setBrush(const UBrush& brush) { brush_ = brush; }
  const UBrush& getBrush() const { return brush_; }
  int32 getKind() const { return kind_; }
  // Grows or shrinks the frame so that the inner area gets the rectangle's size.
  void setContentSize(const URect& size, bool invalidate);
  // The kind of a keyword; false for an unknown keyword.
  static bool kindOfKeyword(const char* keyword, int32& kind);

private:
  int32 kind_ = kWorkArea;
  UBrush brush_;
};
