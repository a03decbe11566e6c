// A control whose integer value selects which one of its subviews is shown; every other
// subview is hidden and disabled. It may give itself the size of the shown subview and
// then refit its ancestors, so that a dialog follows the alternative on show. Searches
// for controls treat it as a plain container. User-interface thread only.
#pragma once
#include "UControl.h"
#include <new>

class FControlNode;
class IController;

class UAlternateView : public UControl {
public:
  static constexpr uint32 kResizeToChild = 0x1;
  static constexpr uint32 kResizeParents = 0x2;

  // Without a value (the control then holds a private one) it selects nothing.
  UAlternateView(const URect& frame, UValue* value, uint32 flags)
      : UControl(frame, nullptr, value),
        alternateFlags_(flags),
        noValue_(value ? nullptr : getValue()) {}
  UAlternateView(const UAlternateView& other)
      : UControl(other), alternateFlags_(other.alternateFlags_), noValue_(other.noValue_) {}
  // The control class "alternative" of UI descriptions: the controller's value of the
  // element's name; "resizeToChild" and "resizeToParents" in its "style" set the flags.
  static UView* createFromDescription(FControlNode* node, IController* controller);
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UAlternateView"; }
  bool isTypeOf(const char* className) const override;
  // A record of its own that the class registry does not list.
  FClass* getClass() const override;
  CmObject* clone() const override { return new (std::nothrow) UAlternateView(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  bool addView(UView* view) override;
  bool offersValueUnderMouse() const override { return false; }
  uint32 getAlternateFlags() const { return alternateFlags_; }
  void setAlternateFlags(uint32 flags) { alternateFlags_ = flags; }

private:
  // The value that selects, or null while the control holds only its private one.
  UValue* selectingValue() const;

  uint32 alternateFlags_;
  const UValue* noValue_;
};
