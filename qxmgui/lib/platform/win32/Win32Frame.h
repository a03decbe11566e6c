#pragma once
// The Windows platform frame: one child window in the host's window whose messages become
// calls of the frame callback, drawn through GDI+ in its paint handler, with an OLE drop
// target, tooltips, cursors, and the text edit, option menu, offscreen and drag-out
// objects made on request. User-interface thread only.

#include "../IPlatformFrame.h"

#include <windows.h>

#include <string>
#include <vector>

namespace qxmgui {

class CDropTarget;
class GdiplusDrawContext;

class Win32Frame : public IPlatformFrame {
public:
  Win32Frame(IPlatformFrameCallback* callback, const CRect& size, HWND parent);

  bool isTypeOf(const char* className) const override;
  bool getGlobalPosition(CPoint& pos) const override;
  bool setSize(const CRect& newSize) override;
  bool getSize(CRect& size) const override;
  bool getCurrentMousePosition(CPoint& mousePosition) const override;
  bool getCurrentMouseButtons(CButtonState& buttons) const override;
  bool setMouseCursor(CCursorType type) override;
  bool invalidRect(const CRect& rect) override;
  bool scrollRect(const CRect& src, const CPoint& distance) override;
  bool showTooltip(const CRect& rect, const char* utf8Text) override;
  bool hideTooltip() override;
  void* getPlatformRepresentation() const override { return window_; }
  IPlatformTextEdit* createPlatformTextEdit(IPlatformTextEditCallback* textEdit) override;
  IPlatformOptionMenu* createPlatformOptionMenu() override;
  COffscreenContext* createOffscreenContext(CCoord width, CCoord height) override;
  // The Windows frame draws only in its paint handler.
  CDrawContext* createDrawContext() override { return nullptr; }
  int32_t doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) override;

  IPlatformFrameCallback* getCallback() const { return callback_; }
  HWND getWindow() const { return window_; }
  bool isLayered() const { return layered_; }

  // The wheel distance of a wheel message's delta: fine wheels give fractions.
  static float wheelDistance(int16_t delta);
  // The toolkit's virtual key of a Windows key code, 0 for keys without one.
  static uint8_t translateKey(WPARAM windowsKey);
  // The tooltip text with each backslash-n written as a line break.
  static std::string tooltipText(const char* utf8Text);
  // Number of frames of the module (the window class lives while it is above 0).
  static int32_t getFrameCount();

protected:
  ~Win32Frame() override;

private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
  void paint();
  bool ensureTooltip();
  void revokeDropTarget();
  // True when the frame that owned this object let it go inside the message being handled
  // (the window procedure holds the only reference left).
  bool closedDuringMessage() const { return getNbReference() <= 1; }

  IPlatformFrameCallback* callback_;
  HWND parentWindow_;
  HWND window_ = nullptr;
  HWND tooltip_ = nullptr;
  GdiplusDrawContext* backBuffer_ = nullptr;
  GdiplusDrawContext* paintContext_ = nullptr;
  CDropTarget* dropTarget_ = nullptr;
  bool mouseTracking_ = false;
  bool layered_ = false;
  std::vector<uint8_t> regionBuffer_;
};

} // namespace qxmgui
