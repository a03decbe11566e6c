#pragma once
// Shows a view's tooltip text (its kCViewTooltipAttribute) when the mouse rests over it.
// Owned by the frame, which forwards its mouse events; one timer (owned) paces showing
// and hiding; the platform frame draws the tooltip. The frame and views are not owned.

#include "CBaseObject.h"
#include "CRect.h"

#include <cstdint>

namespace qxmgui {

class CFrame;
class CQXMGUITimer;
class CView;

class CTooltipSupport : public CBaseObject {
public:
  enum State : int32_t { kHidden = 0, kVisible = 1, kHiding = 2, kShowing = 3, kForceVisible = 4 };

  CTooltipSupport(CFrame* frame, int32_t delay = 1000);
  ~CTooltipSupport() override;

  void onMouseEntered(CView* view);
  void onMouseExited(CView* view);
  void onMouseMoved(const CPoint& where);
  void onMouseDown(const CPoint& where);
  void hideTooltip();

  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  bool isTypeOf(const char* className) const override;

  State getState() const { return state_; }
  CView* getCurrentView() const { return currentView_; }
  CQXMGUITimer* getTimer() const { return timer_; }

private:
  bool showTooltip();
  void hideNow();

  CQXMGUITimer* timer_;
  CFrame* frame_;
  CView* currentView_ = nullptr;
  int32_t delay_;
  State state_ = kHidden;
  CPoint lastMouseMove_;
};

} // namespace qxmgui
