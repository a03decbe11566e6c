// The window mover: sizing cursors near the edges of borderless sizable windows, sizing in
// a tracking loop while the left button is held, and moving windows that drag to move with
// the mouse captured. A size handle is a small view that starts the same sizing from inside
// its window. The application makes the one mover at start-up. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "IWindowMover.h"
#include "URect.h"
#include "UView.h"

class UWindowMover : public IWindowMover, public CmObject {
public:
  // The style bit of windows without a border (with 0x1, sizable by the mover).
  static constexpr uint32 kBorderless = 0x10000000;
  // The cursors of the edges: west-east, north-south, north-west/south-east, north-east/
  // south-west.
  static constexpr int32 kCursorWestEast = 5;
  static constexpr int32 kCursorNorthSouth = 6;
  static constexpr int32 kCursorNorthWest = 7;
  static constexpr int32 kCursorNorthEast = 8;

  UWindowMover();
  ~UWindowMover() override = default;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UWindowMover"; }
  bool isTypeOf(const char* className) const override;

  bool updateCursor(UWindow* window, const UPoint& windowPoint) override;
  bool mouseDown(UWindow* window) override;
  void trackMove(UWindow* window) override;
  void endMove(UWindow* window) override;
  bool trackSize(UWindow* window, int32 horizontalEdge, int32 verticalEdge) override;
  bool disableMoving() override;
  bool enableMoving() override;
  virtual void beginMove(UWindow* window);

  // The edges of a point in window coordinates.
  void edgesOf(const UWindow* window, const UPoint& p, int32& horizontal, int32& vertical) const;
  // The cursor id of the edges, 0 for none.
  static int32 cursorIdFor(int32 horizontal, int32 vertical);
  static bool setSizeCursor(UView* view, int32 horizontal, int32 vertical);
  // One step of sizing: the frame for the mouse at p after a press at p0 on frame r0,
  // held within the limits (minimum width and height, maximum width and height).
  static URect sizedFrame(const URect& r0, const UPoint& p0, const UPoint& p, int32 horizontal,
                          int32 vertical, const URect& limits);
  bool isDragging() const { return dragging_ != 0; }

private:
  static bool sizable(const UWindow* window);
  // The platform's capture of the mouse for the window (none on the Mac, whose event
  // handler tracks the drag itself).
  static void captureMouse(UWindow* window);
  static void releaseMouse();

  uint8 dragging_ = 0;
  UPoint grabOffset_{0, 0};
  UPoint border_{5, 5};
  uint32 flags_ = 0x1;
};

// A view that sizes its window from the edges it stands for.
class USizeHandle : public UView {
public:
  USizeHandle(const URect& frame, int32 horizontal, int32 vertical);
  bool onMouseEnter(const UPoint& p) override;
  bool onMouseDown(const UPoint& p) override;

private:
  int32 horizontal_;
  int32 vertical_;
};
