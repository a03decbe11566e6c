// A physical device that draws into memory: into a given bitmap, whose pixels the device's
// context draws on directly (a memory context with the bitmap selected on Windows, a
// Quartz bitmap context on the bitmap's pixels on the Mac), or, for a view, into one
// process-wide buffer as large as the desktop that serves as the double buffer of view
// drawing. A view offscreen holds its area in window coordinates; prepare() gives it its
// context on the shared buffer and installs it as its view's own draw device, so that the
// view and its sub-views draw into the buffer; draw() copies the area onto another device.
// Destroying a bitmap offscreen tells the bitmap that its content changed; the offscreen
// holds a reference to its bitmap. Main thread only: the shared buffer and the count of
// view offscreens are unguarded process-wide state.
#pragma once
#include "UPhysicalDrawDevice.h"

class UBitmap;
class UView;

class UOffscreen : public UPhysicalDrawDevice {
public:
  // An offscreen with an empty area and no context: draws nothing.
  UOffscreen();
  explicit UOffscreen(UBitmap* bitmap);
  // A view offscreen: the area is given in the view's coordinates and kept in window
  // coordinates. It has no context until prepare().
  UOffscreen(UView* view, const URect& area);
  UOffscreen(const UOffscreen&) = delete;
  UOffscreen& operator=(const UOffscreen&) = delete;
  ~UOffscreen() override;
  CM_DECLARE_CLASS

  const URect& getArea() const { return area_; }
  const URect& getRect() const { return area_; }
  UBitmap* getTarget() const { return target_; }
  // The bitmap whose pixels (rows from the top, getRowBytes apart) the context draws on: the
  // target, or on the Mac for a device-independent target a work copy of its picture, written
  // back into it when the offscreen ends. Null for a view offscreen.
  UBitmap* getDrawnBitmap() const;
  UView* getView() const { return view_; }

  // Gives a view offscreen its context on the shared buffer and makes it its view's own
  // draw device. False while another view offscreen is alive, without a shared buffer,
  // when the area does not fit into it, or without a view; true when already prepared.
  [[nodiscard]] bool prepare();
  bool open() { return prepare(); }
  // Gives the view back the draw device it had before prepare() (the view holds a
  // reference to the offscreen while it is installed).
  void uninstall();
  // Copies the window's content of the area into the buffer (from a temporary screen
  // device on the view's window). False without a context or a native window.
  [[nodiscard]] bool grabScreen();
  // Copies the area onto another device at the same coordinates (mode 2 combines by
  // exclusive-nor on Windows, else copies), clipped to the rectangle when one is given.
  // False without a target; true for an empty area, which draws nothing.
  bool draw(UPhysicalDrawDevice* target, const URect* clipRect, int32 mode);
  bool drawTo(UPhysicalDrawDevice* target, const URect* clipRect, int32 mode) {
    return draw(target, clipRect, mode);
  }

  int32 getMinCoordinate() const override;
  int32 getMaxCoordinate() const override;

  // The shared buffer: made as large as the desktop (the initializer "UOffscreen"), made
  // again when the displays change, deleted at exit (the terminator "UOffscreen").
  static bool createSharedBuffer();
  static bool recreateSharedBuffer();
  static void deleteSharedBuffer();
  static bool hasSharedBuffer();
  // (width, height) of the shared buffer, (0, 0) without one.
  static UPoint getSharedBufferSize();
  static int32 countViewOffscreens();

private:
  // The platform's context on the target bitmap or on the shared buffer, and its end.
  void openOnBitmap();
  bool openOnSharedBuffer();
  void closeContext();

  URect area_;
  UBitmap* target_ = nullptr;
  UView* view_ = nullptr;
  UDrawDevice* previous_ = nullptr;
  bool forView_ = false;
  bool installed_ = false;
  void* platform_ = nullptr;
};
