#pragma once
// The Mac platform frame: one native view of a run-time class (process-unique name from
// "QXMGUI_NSView") inside the view the host hands to the editor. Its Cocoa events become
// calls of the frame callback (buttons, modifiers, keys and wheel axes as the tables below
// say); it answers the frame's requests and makes the text edit, option menu and offscreen
// objects. Main thread only.

#include "../IPlatformFrame.h"

#include "AppKit/AppKit.h"

#include <string>

struct QxmKeyCode;

namespace qxmgui {

class CQXMGUITimer;
class CocoaDragContainer;
class NSViewFrame;

// The tooltip: a borderless window with a text field, centred 4 points under the view
// rectangle, faded out in steps of 0.05 every 10 ms.
class CocoaTooltipWindow : public CBaseObject {
public:
  CocoaTooltipWindow() = default;
  void set(NSViewFrame* frame, const CRect& rect, const char* utf8Text);
  void hide();
  bool isFading() const { return timer != nullptr; }
  NSWindow* getWindow() const { return window; }
  CMessageResult notify(CBaseObject* sender, CMessage message) override;
  // The text of a tooltip: each backslash followed by n becomes a line break.
  static std::string displayText(const char* utf8Text);

protected:
  ~CocoaTooltipWindow() override;

private:
  CQXMGUITimer* timer = nullptr;
  NSWindow* window = nullptr;
  NSTextField* field = nullptr;
};

class NSViewFrame : public IPlatformFrame {
public:
  NSViewFrame(IPlatformFrameCallback* callback, const CRect& size, NSView* parent);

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
  void* getPlatformRepresentation() const override { return nsView; }
  IPlatformTextEdit* createPlatformTextEdit(IPlatformTextEditCallback* textEdit) override;
  IPlatformOptionMenu* createPlatformOptionMenu() override;
  COffscreenContext* createOffscreenContext(CCoord width, CCoord height) override;
  CDrawContext* createDrawContext() override { return nullptr; }
  int32_t doDrag(CDropSource* source, const CPoint& offset, CBitmap* dragBitmap) override;
  void drawRect(const CRect& rect);

  IPlatformFrameCallback* getFrameCallback() const { return frameCallback; }
  NSView* getNSView() const { return nsView; }
  bool getIgnoreResign() const { return ignoreNextResignFirstResponder; }
  void setIgnoreResign(bool on) { ignoreNextResignFirstResponder = on; }
  void setLastDragOperationResult(int32_t result) { lastDragOperationResult = result; }

  // The name the view class got in this process (made on first use).
  static const char* viewClassName();
  // Disposes of the run-time classes (at unload; tests use it to start over).
  static void cleanupClasses();

  // The toolkit's button and modifier bits of a Cocoa event (type, button number,
  // modifier flags, click count), and of a polled state (system buttons 1..5 pressed as
  // bits 0..4, Carbon modifier bits).
  static int32_t eventButtons(int32_t type, int32_t buttonNumber, uint32_t modifierFlags,
                              int32_t clickCount);
  static int32_t eventModifiers(uint32_t modifierFlags);
  static int32_t polledButtons(uint32_t pressed, uint32_t carbonModifiers);
  // The plug-in interface's key record of a key event: its characters without modifiers,
  // its hardware key code and its modifier flags.
  static QxmKeyCode keyCodeOf(const std::u16string& charactersIgnoringModifiers,
                              uint16_t hardwareKeyCode, uint32_t modifierFlags);
  static QxmKeyCode CreateQxmKeyCodeFromNSEvent(NSEvent* event);
  // The uncovered strip scrollRect invalidates, empty when the distance is zero.
  static CRect scrolledStrip(const CRect& src, const CPoint& distance, bool horizontal);

protected:
  ~NSViewFrame() override;

private:
  IPlatformFrameCallback* frameCallback;
  NSView* nsView = nullptr;
  CocoaTooltipWindow* tooltipWindow = nullptr;
  int32_t lastDragOperationResult = 0;
  bool ignoreNextResignFirstResponder = false;
};

// Hands the first responder from a frame's view to one of its sub-views without the frame
// taking it as a loss of activation; false when the view is not a frame's view.
bool makeSubViewFirstResponder(NSView* frameView, NSResponder* responder);

} // namespace qxmgui
