/*
 * Declares the contract between a view, its parent and its subclasses: virtual methods for
 * drawing, input and life cycle, and non-virtual ones for attributes, animations and idle
 * registration. Points and rectangles handed to a view are in its parent's coordinates, the same
 * system as size and mouseableArea. On/off state is packed into viewFlags and changed through
 * setViewFlag, while the accessors read it with hasViewFlag.
 */
#pragma once
// The base of everything shown in an editor: a rectangle in its parent's coordinates with
// a separate mouseable area, view flags, an alpha value, an optional background bitmap
// (one reference held) and a store of attributes (tagged byte blocks). It defines the
// default answers to drawing, mouse, wheel, key, drag and focus requests, the invalidation
// model (dirty marking, redrawn after the next frame idle, or immediate invalidation), the
// attach/remove life cycle and idle registration. The parent frame and parent view are not
// owned. User-interface thread only.

#include "CBaseObject.h"
#include "CColor.h"
#include "CRect.h"

#include <cstdint>
#include <map>

struct QxmKeyCode;

namespace qxmgui {

class CBitmap;
class CDragContainer;
class CDrawContext;
class CDropSource;
class CFrame;
class QXMGUIEditorInterface;
namespace Animation {
class IAnimationTarget;
class ITimingFunction;
} // namespace Animation

// The answer decides what CViewContainer does next. kMouseHandled from a mouse down makes the
// child receive the following moves and the release; kMouseHandledNoMoreEvents ends the search
// without that. The other two let the search go on behind a transparent child.
enum CMouseResult : int32_t {
  kMouseNotImplemented = 0,
  kMouseHandled = 1,
  kMouseNotHandled = 2,
  kMouseHandledNoMoreEvents = 3
};

// The edge flags are read from a child and name the parent edges it keeps its distance to: right
// alone moves it, left with right stretches it. kAutosizeColumn and kAutosizeRow are read from the
// container and share its growth equally among its children.
enum CViewAutosizing : int32_t {
  kAutosizeNone = 0,
  kAutosizeLeft = 1 << 0,
  kAutosizeTop = 1 << 1,
  kAutosizeRight = 1 << 2,
  kAutosizeBottom = 1 << 3,
  kAutosizeColumn = 1 << 4,
  kAutosizeRow = 1 << 5,
  kAutosizeAll = kAutosizeLeft | kAutosizeTop | kAutosizeRight | kAutosizeBottom
};

using CViewAttributeID = uint32_t;

constexpr CViewAttributeID kCViewControllerAttribute = 1768125554;       // ictr
constexpr CViewAttributeID kCViewTooltipAttribute = 1668707444;          // cvtt
constexpr CViewAttributeID kCViewAttributeReferencePointer = 1668707952; // cvrp

class IController {
public:
  // Virtual, so that deleting through an IController pointer runs the destructor of the
  // implementing class.
  virtual ~IController() = default;
};

// An override of attached() or removed() has to call the base version, which maintains the parent
// links, the kIsAttached flag and the idle registration.
class CView : public CBaseObject {
public:
  // Each value is a single bit, so flags can be combined in viewFlags and set or cleared without
  // disturbing the others.
  enum ViewFlags : int32_t {
    kMouseEnabled = 1 << 0,
    kTransparencyEnabled = 1 << 1,
    kWantsFocus = 1 << 2,
    kIsAttached = 1 << 3,
    kVisible = 1 << 4,
    kDirty = 1 << 5,
    kWantsIdle = 1 << 6,
    kAutosizeSubviews = 1 << 7
  };

  // Switches the invalidation mode of all views together: false records kDirty for a later pass,
  // true makes setDirty(true) call invalidRect at once.
  static bool kDirtyCallAlwaysOnMainThread;
  static int32_t idleRate;

  explicit CView(const CRect& size);
  CView(const CView& view);
  ~CView() override;

  bool isTypeOf(const char* className) const override;
  // A subclass with state of its own needs its own override, since this one produces a plain
  // CView.
  CBaseObject* newCopy() const override { return new CView(*this); }

  virtual void draw(CDrawContext* context);
  virtual void drawRect(CDrawContext* context, const CRect& updateRect);
  virtual bool checkUpdate(const CRect& updateRect) const;
  virtual bool isDirty() const;
  virtual void setDirty(const bool val = true);
  virtual void invalidRect(const CRect rect);
  virtual void invalid();
  virtual void setVisible(bool state);
  virtual CMouseResult onMouseDown(CPoint& where, const CButtonState& buttons);
  virtual CMouseResult onMouseUp(CPoint& where, const CButtonState& buttons);
  virtual CMouseResult onMouseMoved(CPoint& where, const CButtonState& buttons);
  virtual CMouseResult onMouseEntered(CPoint& where, const CButtonState& buttons);
  virtual CMouseResult onMouseExited(CPoint& where, const CButtonState& buttons);
  virtual bool hitTest(const CPoint& where, const CButtonState& buttons = -1);
  virtual bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons);
  // The base version turns this into the call without an axis, so a simple view needs to override
  // just that one.
  virtual bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                       const CButtonState& buttons);
  virtual void setMouseEnabled(bool bEnable = true);
  virtual bool getMouseEnabled() const;
  virtual void setMouseableArea(const CRect& rect);
  virtual CRect& getMouseableArea(CRect& rect) const;
  virtual const CRect& getMouseableArea() const;
  virtual int32_t doDrag(CDropSource* source, const CPoint& offset = CPoint(0, 0),
                         CBitmap* dragBitmap = nullptr);
  virtual bool onDrop(CDragContainer* drag, const CPoint& where);
  virtual void onDragEnter(CDragContainer* drag, const CPoint& where);
  virtual void onDragLeave(CDragContainer* drag, const CPoint& where);
  virtual void onDragMove(CDragContainer* drag, const CPoint& where);
  virtual int32_t onKeyDown(QxmKeyCode& keyCode);
  virtual int32_t onKeyUp(QxmKeyCode& keyCode);
  // Does nothing when the rectangle is unchanged, so neither a repaint nor a parent notification
  // follows.
  virtual void setViewSize(const CRect& rect, bool invalid = true);
  virtual CRect getVisibleSize() const;
  virtual void parentSizeChanged() {}
  virtual CPoint& frameToLocal(CPoint& point) const;
  virtual CPoint& localToFrame(CPoint& point) const;
  virtual void setAutosizeFlags(int32_t flags) { autosizeFlags = flags; }
  virtual int32_t getAutosizeFlags() const { return autosizeFlags; }
  virtual bool sizeToFit() { return false; }
  virtual void looseFocus() {}
  virtual void takeFocus() {}
  virtual bool wantsFocus() const;
  virtual void setWantsFocus(bool state);
  // Replaces the held bitmap reference and marks the view dirty.
  virtual void setBackground(CBitmap* background);
  virtual CBitmap* getBackground() const { return pBackground; }
  virtual void setTransparency(bool val);
  virtual bool getTransparency() const;
  virtual void setAlphaValue(float alpha);
  virtual float getAlphaValue() const { return alphaValue; }
  virtual bool removed(CView* parent);
  // Returns false when the view is already attached; a view has to be removed from one parent
  // before it can join another.
  virtual bool attached(CView* parent);
  virtual QXMGUIEditorInterface* getEditor() const;
  virtual void onIdle() {}

  bool setAttribute(const CViewAttributeID id, const int32_t inSize, const void* inData);
  bool getAttributeSize(const CViewAttributeID id, int32_t& outSize) const;
  bool getAttribute(const CViewAttributeID id, const int32_t inSize, void* outData,
                    int32_t& outSize) const;
  bool removeAttribute(const CViewAttributeID id);

  // Animations through the frame's animator; nothing happens while not attached.
  void addAnimation(const char* name, Animation::IAnimationTarget* target,
                    Animation::ITimingFunction* timingFunction,
                    CBaseObject* notificationObject = nullptr);
  void removeAnimation(const char* name);
  void removeAllAnimations();

  void setWantsIdle(bool state);
  bool wantsIdle() const { return hasViewFlag(kWantsIdle); }

  const CRect& getViewSize() const { return size; }
  CRect& getViewSize(CRect& rect) const {
    rect = size;
    return rect;
  }
  CCoord getWidth() const { return size.getWidth(); }
  CCoord getHeight() const { return size.getHeight(); }
  CView* getParentView() const { return pParentView; }
  CFrame* getFrame() const { return pParentFrame; }
  bool isAttached() const { return hasViewFlag(kIsAttached); }
  bool isVisible() const { return hasViewFlag(kVisible); }
  // Visible and not fully transparent: what containers draw, hit and route to.
  bool isShown() const { return hasViewFlag(kVisible) && alphaValue > 0.f; }
  // With several bits in flag, one matching bit is enough for true.
  bool hasViewFlag(int32_t flag) const { return (viewFlags & flag) != 0; }
  int32_t getViewFlags() const { return viewFlags; }

protected:
  void setViewFlag(int32_t flag, bool state);

  // In the parent's coordinates; a child at left 10 in a container at left 100 stores 10.
  CRect size;
  // Starts equal to size but is kept separately, so the area that reacts to the mouse can be
  // larger or smaller than the one drawn.
  CRect mouseableArea;
  // Both links are set by attached() and are null again after removed().
  CFrame* pParentFrame = nullptr;
  CView* pParentView = nullptr;
  // A new view takes mouse input and is visible, but is neither attached nor dirty.
  int32_t viewFlags = kMouseEnabled | kVisible;
  int32_t autosizeFlags = 0;
  float alphaValue = 1.f;
  CBitmap* pBackground = nullptr;

private:
  // A plain holder without a destructor, so it can be copied into the map cheaply. The buffer is
  // released by removeAttribute, by a change of size in setAttribute, or by the view's destructor.
  struct CViewAttributeEntry {
    int32_t size = 0;
    uint8_t* data = nullptr;
  };
  std::map<CViewAttributeID, CViewAttributeEntry> attributes_;
};

// Returns null when view is null or no controller attribute is found.
IController* getViewController(const CView* view, bool deep = false);

} // namespace qxmgui
