// The base of every control: a view bound to one value. The control holds a reference on
// the value and is its dependent; it follows the value's enabled state and redraws itself
// whenever the value reports a change. When a shared value is destroyed the control binds
// a fresh value of its own. The value operations of the control forward to the value.
//
// UDialogControl is the base of controls that show one native child control (a Win32
// child window; a Carbon control in the Mac build) and keep it in step with the view:
// position, visibility, focus, enabled state and title. The subclass creates the native
// control when the view is attached and destroys it on detach.
//
// UControlClass is the record through which a custom control class is known by name to
// the UI description layer. User-interface thread only.
#pragma once
#include "CmILink.h"
#include "FUnknown.h"
#include "UValue.h"
#include "UView.h"
#include <new>

class FMessage;

// Told by a value's command object when a control of the value is clicked (switches).
class IControlClickHandler : public FUnknown {
public:
  virtual void controlClicked(IValue* value, int32 modifiers) = 0;
};
extern const FUID IID_IControlClickHandler;

class UControl : public UView {
public:
  // The message a control sends to its window's controller object for its tooltip text.
  static constexpr int32 kToolTipMessage = 2006;
  // The wheel's step on wide ranges, in normalised units, and with Shift held.
  static constexpr float kWheelStep = 0.01f;
  static constexpr float kFineWheelStep = 0.002f;
  // A range at least this wide (and not stepped) takes the wheel in normalised steps.
  static constexpr int32 kWideRange = 150;

  // The default form: an unbound own value 0..100 (no dependency, enabled state not
  // copied); bindValue binds the real one.
  UControl();
  // An own integer value, set (clamped) to the initial value.
  UControl(const URect& frame, const char* title, int32 initial, int32 minimum, int32 maximum);
  // The shared value (null: a new own integer value 0..100).
  UControl(const URect& frame, const char* title, UValue* value);
  // An own integer value with a default to return to.
  UControl(const URect& frame, const char* title, int32 initial, int32 minimum, int32 maximum,
           int32 defaultValue);
  UControl(const UControl& other);
  ~UControl() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UControl(*this); }

  void update(CmObject* changedObject, int32 message) override;
  int32 handleMessage(FMessage& message) override;
  // The tooltip text: asked of the window's controller object, else the view's.
  void getTooltip(FString& out, const UPoint& where) const override;

  virtual void bindValue(UValue* value);
  // Shows or clears the look of a dialog's default button (buttons draw it).
  virtual void setDefaultLook(bool) {}
  virtual void setControlValue(int32 v) { value_->setValue(v); }
  virtual int32 getControlValue() const { return value_->getValue(); }
  virtual int32 getMinimum() const { return value_->getMin(); }
  virtual void setMinimum(int32 m) { value_->setMin(m); }
  virtual int32 getMaximum() const { return value_->getMax(); }
  virtual void setMaximum(int32 m) { value_->setMax(m); }
  virtual int32 clampValue(int32 v) const { return value_->clamp(v); }
  virtual void setControlEnabled(bool enabled);
  virtual bool isControlEnabled() const { return value_->isEnabled(); }
  virtual void setCommand(CmObject* command, int32 tag) { value_->setCommand(command, tag, false); }
  virtual void setTag(int32 tag) { value_->setTag(tag); }
  virtual int32 getTag() const { return value_->getTag(); }
  // Whether the control may be picked as the value under the mouse (display-only
  // controls answer false).
  virtual bool offersValueUnderMouse() const { return true; }

  // The bound value (no reference for the caller); never null.
  UValue* getValue() const { return value_; }
  // With the configured modifiers and a plain left click: the value returns to its
  // default. True when it did (the click is used up).
  bool resetToDefaultOnClick();
  // Tells the value's command object, when it takes control clicks, of a click.
  void notifyCommandClick();
  // Adds the edit-modifier category "Controls" with "Reset to Default Value" (Ctrl) to the
  // pool; entries the pool has keep their flags. Run by the start-up initializer.
  static bool addEditModifiers();

protected:
  // Mouse tracking of controls: whether a mouse button is still held (asked of the system,
  // see UControlTracking) and where the mouse is now in the control's coordinates.
  static bool mouseStillDown();
  UPoint trackedMouseLocation() const;

private:
  void attach(UValue* value, bool depend);
  UValue* value_ = nullptr;
};

class UDialogControl : public UControl {
public:
  UDialogControl() = default;
  UDialogControl(const URect& frame, const char* title, UValue* value)
      : UControl(frame, title, value) {}
  UDialogControl(const URect& frame, const char* title, int32 initial, int32 minimum, int32 maximum)
      : UControl(frame, title, initial, minimum, maximum) {}
  // A copy never shares the native control: it makes its own when it is attached.
  UDialogControl(const UDialogControl& other) : UControl(other) {}
  CM_DECLARE_CLASS

  bool draw(const URect& update) override;
  bool invalidateRect(const URect& r) override;
  bool redrawRect(const URect& r) override;
  void onFocusGained() override;
  void onFocusLost() override;
  void setTitle(const char* title) override;
  void onMoved() override;
  void onResized(const URect& oldBounds) override;
  void setControlEnabled(bool enabled) override;

  ~UDialogControl() override;
  // The native control (an HWND; a ControlRef in the Mac build); null while detached.
  void* getNativeControl() const { return native_; }
  // The dialog control that shows a native control, or null for any other handle.
  static UDialogControl* fromNative(void* native);
  // The Mac build: clips a native control's drawing (a Quartz context) to the visible part
  // of the view, in the coordinates of the target HIView; nothing when the view's window
  // has no content view. The draw events of the native controls call it.
  static void clipToFrame(void* context, const UView* view, void* target);

protected:
  // Stores the native control the subclass created (null: it was destroyed).
  void setNativeControl(void* native);
  // Whether the whole view lies inside the visible parts of its ancestors.
  bool isFullyVisible() const;
  // Shows the native control only while the whole view is visible.
  void checkNativeVisibility();
  // Enables or disables the existing native control.
  void enableNative(bool enabled);

private:
  void* native_ = nullptr;
};

// A control or view class known to the UI description layer by name.
class FControlNode;
class IController;

class UControlClass : public CmILink {
public:
  using Factory = UView* (*)();
  // Makes the view of a UI description's "control" node bound to the controller.
  using NodeFactory = UView* (*)(FControlNode* node, IController* controller);
  UControlClass() = default;
  UControlClass(const char* name, Factory factory) : name_(name), factory_(factory) {}
  UControlClass(const char* name, NodeFactory factory) : name_(name), nodeFactory_(factory) {}
  UControlClass(const UControlClass& other)
      : CmILink(other),
        name_(other.name_),
        factory_(other.factory_),
        nodeFactory_(other.nodeFactory_) {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UControlClass(*this); }
  const FString& getName() const { return name_; }
  Factory getFactory() const { return factory_; }
  // A new view of the class, or null without a factory.
  [[nodiscard]] UView* create() const { return factory_ ? factory_() : nullptr; }
  // The view of a node (the caller's reference), or null without a node factory.
  [[nodiscard]] UView* create(FControlNode* node, IController* controller) const {
    return nodeFactory_ ? nodeFactory_(node, controller) : nullptr;
  }

  // The program's classes for UI descriptions, in registration order (the first of a name
  // wins); registered from initializers, never removed. False only without memory.
  static bool registerClass(const char* name, NodeFactory factory);
  static bool isRegistered(const char* name);
  // The first class of the name, or null.
  static const UControlClass* find(const char* name);

private:
  FString name_;
  Factory factory_ = nullptr;
  NodeFactory nodeFactory_ = nullptr;
};
