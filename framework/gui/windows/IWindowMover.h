// What windows ask of the window mover: the sizing cursor near the edges of a borderless
// sizable window, sizing and moving it with the mouse. The one mover of the process is set
// by the application at start-up (made by the factory its library registers) and cleared
// at shut-down; while it moves a window, windows do not pull themselves back onto the
// desktop. Edges: -1 left or top, 0 none, 1 right or bottom. User-interface thread only.
#pragma once
#include "CmTypes.h"

class UPoint;
class UView;
class UWindow;

class IWindowMover {
public:
  virtual ~IWindowMover() = default;
  virtual bool updateCursor(UWindow* window, const UPoint& windowPoint) = 0;
  virtual bool mouseDown(UWindow* window) = 0;
  virtual void trackMove(UWindow* window) = 0;
  virtual void endMove(UWindow* window) = 0;
  virtual bool trackSize(UWindow* window, int32 horizontalEdge, int32 verticalEdge) = 0;
  // The previous state of the moving switch.
  virtual bool disableMoving() = 0;
  virtual bool enableMoving() = 0;

  // The process's mover, or null.
  static IWindowMover* get();
  static void set(IWindowMover* mover);
  // A new mover from the registered factory (null without one).
  using Factory = IWindowMover* (*)();
  static void setFactory(Factory factory);
  static IWindowMover* create();
  // Set while the mover moves a window.
  static bool isMoving();
  static void setMoving(bool moving);
};
