// A custom view: a part of a window whose content the user arranges. It shows the views
// built from the templates of its settings' shown items (or of the current variant), one
// after the other in a row or a column, and builds them again whenever the settings change.
// It builds itself when it is first attached, stores the settings' state when it goes, and
// offers the settings' context menu on a right click (plain settings) or through the
// context-menu request (extended settings). User-interface thread only.
#pragma once
#include "URowColumn.h"
#include "UView.h"
#include <new>

class IController;
class UCustomViewSettings;

class UCustomView : public UView {
public:
  // The view flag of views that take right clicks before the custom view's menu.
  static constexpr uint32 kOwnRightClicks = 0x8;
  static constexpr int32 kNeedsBuild = 0x2;

  UCustomView() = default;
  // Takes over the caller's reference to the settings (which may be null).
  UCustomView(UCustomViewSettings* settings, IController* controller, const URect& frame);
  UCustomView(const UCustomView& other);
  ~UCustomView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UCustomView(*this); }

  // The context-menu request (2005 with "ContextMenu") of extended settings gets their
  // menu (answered 2); "UExpandViewAware" is answered 1.
  int32 handleMessage(FMessage& message) override;
  bool onMouseDown(const UPoint& p) override;
  bool setSubviewFrame(UView* subview, const URect& frame, bool invalidate) override;
  bool onAttached(UView* parent) override;

  UCustomViewSettings* getSettings() const { return settings_; }
  UViewLayouter& getLayout() { return layout_; }
  bool needsBuild() const { return (state_ & kNeedsBuild) != 0; }

private:
  UViewLayouter layout_;
  UCustomViewSettings* settings_ = nullptr;
  int32 state_ = 0;
};
