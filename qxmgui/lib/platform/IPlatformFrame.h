#pragma once
// The one boundary between the toolkit core and a window system: what a platform layer
// provides to a frame (IPlatformFrame), what the frame provides to the platform
// (IPlatformFrameCallback), the cursor numbers and the tick counter. A platform frame is
// reference counted; the frame that creates it holds its only reference.

#include "../CBaseObject.h"
#include "../CColor.h"
#include "../CRect.h"
#include "../CView.h"

#include <cstdint>

struct QxmKeyCode;

namespace qxmgui {

class CBitmap;
class CDragContainer;
class CDrawContext;
class CDropSource;
class COffscreenContext;
class IPlatformOptionMenu;
class IPlatformTextEdit;
class IPlatformTextEditCallback;

enum CCursorType : int32_t {
  kCursorDefault = 0,
  kCursorWait,
  kCursorHSize,
  kCursorVSize,
  kCursorSizeAll,
  kCursorNESWSize,
  kCursorNWSESize,
  kCursorCopy,
  kCursorNotAllowed,
  kCursorHand
};

class IPlatformFrameCallback {
public:
  virtual ~IPlatformFrameCallback() = default;
  virtual bool platformDrawRect(CDrawContext* context, const CRect& rect) = 0;
  virtual CMouseResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) = 0;
  virtual CMouseResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) = 0;
  virtual CMouseResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) = 0;
  virtual CMouseResult platformOnMouseExited(CPoint& where, const CButtonState& buttons) = 0;
  virtual bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                    const float& distance, const CButtonState& buttons) = 0;
  virtual bool platformOnDrop(CDragContainer* drag, const CPoint& where) = 0;
  virtual void platformOnDragEnter(CDragContainer* drag, const CPoint& where) = 0;
  virtual void platformOnDragLeave(CDragContainer* drag, const CPoint& where) = 0;
  virtual void platformOnDragMove(CDragContainer* drag, const CPoint& where) = 0;
  virtual bool platformOnKeyDown(QxmKeyCode& key) = 0;
  virtual bool platformOnKeyUp(QxmKeyCode& key) = 0;
  virtual void platformOnActivate(bool state) = 0;
};

class IPlatformFrame : public CBaseObject {
public:
  // The native view in the native parent, reporting to the callback; null when the
  // platform cannot make one.
  static IPlatformFrame* createPlatformFrame(IPlatformFrameCallback* frame, const CRect& size,
                                             void* parent);
  // Milliseconds of a monotonic clock from an arbitrary origin.
  static uint32_t getTicks();

  virtual bool getGlobalPosition(CPoint& pos) const = 0;
  virtual bool setSize(const CRect& newSize) = 0;
  virtual bool getSize(CRect& size) const = 0;
  virtual bool getCurrentMousePosition(CPoint& mousePosition) const = 0;
  virtual bool getCurrentMouseButtons(CButtonState& buttons) const = 0;
  virtual bool setMouseCursor(CCursorType type) = 0;
  virtual bool invalidRect(const CRect& rect) = 0;
  virtual bool scrollRect(const CRect& src, const CPoint& distance) = 0;
  virtual bool showTooltip(const CRect& rect, const char* utf8Text) = 0;
  virtual bool hideTooltip() = 0;
  virtual void* getPlatformRepresentation() const = 0;
  virtual IPlatformTextEdit* createPlatformTextEdit(IPlatformTextEditCallback* textEdit) = 0;
  virtual IPlatformOptionMenu* createPlatformOptionMenu() = 0;
  virtual COffscreenContext* createOffscreenContext(CCoord width, CCoord height) = 0;
  virtual CDrawContext* createDrawContext() = 0;
  virtual int32_t doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) = 0;
};

} // namespace qxmgui
