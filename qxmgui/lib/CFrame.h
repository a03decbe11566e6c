/*
 * Joins a native window to a tree of views, and offers three small callback interfaces through
 * which outside code follows keys, the mouse and changes to the tree. Native events enter at the
 * platformOn... overrides, which stay separate from the on... handlers the frame has because it is
 * a view itself. Both sides work on the same state: the modal view, the focus view, the list of
 * views under the pointer and the registered observers. These are plain pointers, so a change to
 * the tree has to be reflected in them before the next event is handled.
 */
#pragma once
// The root of an editor's view tree: a container bound to the host's native window through
// a platform frame (one reference held) and to the plug-in editor (not owned). Platform
// events arrive through IPlatformFrameCallback and go to a modal view, mouse observers,
// the keyboard hook, the focus view and its ancestors, the view holding the mouse capture,
// or the tree. The frame keeps the focus and its ring settings, tracks the views under the
// pointer (one reference each), turns dirty views into invalidation on each idle, asks the
// editor before resizing, and owns the tooltip support. User-interface thread only.

#include "CViewContainer.h"
#include "platform/IPlatformFrame.h"

#include <list>
#include <vector>

namespace qxmgui {

class CTooltipSupport;
namespace Animation {
class Animator;
}
class QXMGUIEditorInterface;
// Needed ahead of the class because the interfaces below take a CFrame pointer.
class CFrame;

// Receives the key as const, whereas the frame's own onKeyDown and onKeyUp take a changeable
// reference, so a hook cannot rewrite the key through this interface.
class IKeyboardHook {
public:
  virtual ~IKeyboardHook() = default;
  virtual int32_t onKeyDown(const QxmKeyCode& code, CFrame* frame) = 0;
  virtual int32_t onKeyUp(const QxmKeyCode& code, CFrame* frame) = 0;
};

// Entering and leaving return nothing; only a move or a press lets the observer answer with a
// CMouseResult. There is no call for a button release, so an observer cannot pair a press with its
// release from these calls alone.
class IMouseObserver {
public:
  virtual ~IMouseObserver() = default;
  virtual void onMouseEntered(CView* view, CFrame* frame) = 0;
  virtual void onMouseExited(CView* view, CFrame* frame) = 0;
  virtual CMouseResult onMouseMoved(CFrame* frame, const CPoint& where,
                                    const CButtonState& buttons) = 0;
  virtual CMouseResult onMouseDown(CFrame* frame, const CPoint& where,
                                   const CButtonState& buttons) = 0;
};

// The frame has a single slot for this observer, unlike the list kept for mouse observers: setting
// a second one replaces the first without telling it.
class IViewAddedRemovedObserver {
public:
  virtual ~IViewAddedRemovedObserver() = default;
  virtual void onViewAdded(CFrame* frame, CView* view) = 0;
  virtual void onViewRemoved(CFrame* frame, CView* view) = 0;
};

class CFrame : public CViewContainer, public IPlatformFrameCallback {
public:
  // Each id packs the four letters of its trailing comment, the first in the highest byte. For
  // vfde the bytes are 0x76, 0x66, 0x64 and 0x65, giving 0x76666465, which is 1986421861.
  static constexpr CViewAttributeID kFocusDrawingEnabledAttribute = 1986421861; // vfde
  static constexpr CViewAttributeID kFocusColorAttribute = 1986421615;          // vfco
  static constexpr CViewAttributeID kFocusWidthAttribute = 1986426729;          // vfwi

  CFrame(const CRect& size, void* pSystemWindow, QXMGUIEditorInterface* pEditor);

  bool isTypeOf(const char* className) const override;
  // A frame is bound to one native window and one editor; it cannot be duplicated.
  CBaseObject* newCopy() const override { return nullptr; }

  // Reports success as a bool, which a constructor cannot do.
  bool initFrame(void* pSystemWin);
  CDrawContext* createDrawContext();
  void scrollRect(const CRect& src, const CPoint& distance);
  void enableTooltips(bool state);
  // The frame's animator, made on first use.
  Animation::Animator* getAnimator();
  void registerMouseObserver(IMouseObserver* observer);
  void unregisterMouseObserver(IMouseObserver* observer);
  // Can return null, since the field starts out null; COffscreenContext::create tests for that
  // before using it. No reference is added for the caller.
  IPlatformFrame* getPlatformFrame() const { return platformFrame_; }
  CTooltipSupport* getTooltipSupport() const { return tooltips_; }
  // This is the live list, not a copy. Code that walks it while calling into views must expect
  // entries to vanish, and an iterator to an erased entry is invalid.
  const std::list<CView*>& getMouseViews() const { return pMouseViews_; }
  bool isActive() const { return bActive_; }

  virtual void close();
  virtual void idle();
  virtual void doIdleStuff();
  virtual uint32_t getTicks() const;
  virtual int32_t getKnobMode() const;
  virtual bool setPosition(CCoord x, CCoord y);
  virtual bool getPosition(CCoord& x, CCoord& y) const;
  virtual bool setSize(CCoord width, CCoord height);
  // The two overloads differ only in taking a pointer or a reference. A subclass that overrides
  // one hides the other from calls made through its own type unless it overrides both.
  virtual bool getSize(CRect* pSize) const;
  virtual bool getSize(CRect& pSize) const;
  virtual bool setModalView(CView* view);
  virtual CView* getModalView() const { return pModalView_; }
  virtual void beginEdit(int32_t index);
  virtual void endEdit(int32_t index);
  virtual bool getCurrentMouseLocation(CPoint& where) const;
  virtual CButtonState getCurrentMouseButtons() const;
  virtual void setCursor(CCursorType type);
  virtual void setFocusView(CView* pView);
  virtual CView* getFocusView() const { return pFocusView_; }
  virtual void onViewAdded(CView* pView);
  virtual void onViewRemoved(CView* pView);
  virtual void onActivate(bool state);
  virtual void invalidate(const CRect& rect);
  virtual void setFocusDrawingEnabled(bool state);
  virtual bool focusDrawingEnabled() const;
  virtual void setFocusColor(const CColor& color);
  virtual CColor getFocusColor() const;
  virtual void setFocusWidth(CCoord width);
  virtual CCoord getFocusWidth() const;
  virtual IKeyboardHook* getKeyboardHook() const { return pKeyboardHook_; }
  // Stores the bare pointer and takes no reference. The owner of a hook must set another one, or
  // null, before destroying it.
  virtual void setKeyboardHook(IKeyboardHook* hook) { pKeyboardHook_ = hook; }
  virtual IViewAddedRemovedObserver* getViewAddedRemovedObserver() const {
    return pViewAddedRemovedObserver_;
  }
  virtual void setViewAddedRemovedObserver(IViewAddedRemovedObserver* observer) {
    pViewAddedRemovedObserver_ = observer;
  }

  void draw(CDrawContext* context) override;
  void drawRect(CDrawContext* context, const CRect& updateRect) override;
  void invalidRect(const CRect rect) override;
  void invalid() override;
  // The button and move handlers take the point by changeable reference, while the wheel handlers
  // take it as const. A caller that needs its original point afterwards should pass a copy.
  CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override;
  bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
               const CButtonState& buttons) override;
  // Default arguments come from the static type of the call, not from the object. A call through a
  // base pointer uses the base's defaults, so the two declarations have to agree.
  int32_t doDrag(CDropSource* source, const CPoint& offset = CPoint(0, 0),
                 CBitmap* dragBitmap = nullptr) override;
  int32_t onKeyDown(QxmKeyCode& keyCode) override;
  int32_t onKeyUp(QxmKeyCode& keyCode) override;
  void setViewSize(const CRect& rect, bool invalid = true) override;
  QXMGUIEditorInterface* getEditor() const override { return pEditor_; }
  bool removeView(CView* pView, const bool& withForget = true) override;
  bool removeAll(const bool& withForget = true) override;
  // Searches only shallowly unless asked, while getContainerAt below goes deep by default. Pass
  // the flag explicitly when swapping one call for the other.
  CView* getViewAt(const CPoint& where, bool deep = false) const override;
  CViewContainer* getContainerAt(const CPoint& where, bool deep = true) const override;
  bool advanceNextFocusView(CView* oldFocus, bool reverse = false) override;

  bool platformDrawRect(CDrawContext* context, const CRect& rect) override;
  CMouseResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) override;
  CMouseResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) override;
  CMouseResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) override;
  CMouseResult platformOnMouseExited(CPoint& where, const CButtonState& buttons) override;
  bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                            const CButtonState& buttons) override;
  bool platformOnDrop(CDragContainer* drag, const CPoint& where) override;
  void platformOnDragEnter(CDragContainer* drag, const CPoint& where) override;
  void platformOnDragLeave(CDragContainer* drag, const CPoint& where) override;
  void platformOnDragMove(CDragContainer* drag, const CPoint& where) override;
  bool platformOnKeyDown(QxmKeyCode& key) override;
  bool platformOnKeyUp(QxmKeyCode& key) override;
  void platformOnActivate(bool state) override;

protected:
  // Protected, so a frame can be neither a local variable nor deleted from outside; it ends
  // through its reference count.
  ~CFrame() override;

  void checkMouseViews(const CPoint& where, const CButtonState& buttons);
  void clearMouseViews(const CPoint& where, const CButtonState& buttons, bool callMouseExit = true);
  void removeFromMouseViews(CView* view);

private:
  void callMouseObserverMouseEntered(CView* view);
  void callMouseObserverMouseExited(CView* view);
  CMouseResult callMouseObserverMouseDown(const CPoint& where, const CButtonState& buttons);
  CMouseResult callMouseObserverMouseMoved(const CPoint& where, const CButtonState& buttons);
  void exitMouseView(CView* view, const CPoint& where, const CButtonState& buttons);
  void enterMouseView(CView* view, const CPoint& where, const CButtonState& buttons);
  void sendToAncestors(CView* view, CMessage message);

  QXMGUIEditorInterface* pEditor_ = nullptr;
  IKeyboardHook* pKeyboardHook_ = nullptr;
  IViewAddedRemovedObserver* pViewAddedRemovedObserver_ = nullptr;
  CTooltipSupport* tooltips_ = nullptr;
  Animation::Animator* pAnimator_ = nullptr;
  CView* pModalView_ = nullptr;
  CView* pFocusView_ = nullptr;
  // Separate from pFocusView_ and not reported by getFocusView, which reads only that other field.
  CView* pActiveFocusView_ = nullptr;
  // Because each entry carries a reference, erasing one without forget() leaks the view, and
  // calling forget() without erasing leaves a dangling pointer behind.
  std::list<CView*> pMouseViews_;
  // Starts true, so isActive() answers true even before a first activation event has arrived.
  bool bActive_ = true;
  // A pointer to the vector, null at first, so code must test it before looping. The observers are
  // bare pointers and have to be unregistered before they are destroyed.
  std::vector<IMouseObserver*>* pMouseObservers_ = nullptr;
  IPlatformFrame* platformFrame_ = nullptr;
};

} // namespace qxmgui
