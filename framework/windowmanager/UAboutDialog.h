// The about box, which is also the start-up splash: a picture (without one, a 300 x 200
// box with the application's name) centred on the main screen, with an optional status line
// that the start-up updates. A click on it closes it. In splash mode it is shown without a
// modal loop; otherwise present runs it modally and releases it. User-interface thread only.
#pragma once
#include "UModalDialog.h"

class UBitmap;
class UFont;

class UAboutDialog : public UModalDialog {
public:
  // The style of a box without frame (no border, drag to move, no erase), of a framed splash
  // (a plain window) and of a framed about box.
  static constexpr uint32 kUnframedStyle = 0x10008200;
  static constexpr int32 kFramedSplashStyle = -2;
  static constexpr uint32 kFramedStyle = 0x280;
  static constexpr int32 kNameBoxWidth = 300;
  static constexpr int32 kNameBoxHeight = 200;

  // The picture of the application's bitmap resource of the id.
  UAboutDialog(bool splashMode, const char* title, int32 bitmapId, bool framed);
  // The picture given (none allowed; one reference is taken).
  UAboutDialog(bool splashMode, const char* title, UBitmap* bitmap, bool framed);
  CM_DECLARE_CLASS

  // The style the constructor gives for a box with or without a picture.
  static uint32 styleFor(bool splashMode, bool framed, bool withPicture);

  // Splash mode: shown and painted at once; otherwise run modally and released afterwards.
  void present();
  bool isSplashMode() const { return splashMode_; }
  void setStatusLabel(UView* label) { statusLabel_ = label; }
  UView* getStatusLabel() const { return statusLabel_; }
  // The status label shows the text and the box is painted at once; nothing without a label.
  void setStatusText(const char* text);
  // "Startup Status" (the application's start-up step): setStatusText with its "Text".
  int32 handleMessage(FMessage& message) override;
  // A label sized to its text (the flags are its alignment), with the font when given.
  UView* addLabel(const URect& rect, const char* text, const UFont* font, int32 flags);
  // addLabel over the bounds, its left edge moved in by dx with flag 0x1, the right by dx
  // with 0x2, the top by dy with 0x10 and the bottom by dy with 0x20.
  UView* addLabelInset(const char* text, const UFont* font, int32 flags, int32 dx, int32 dy);
  // A view that takes the click keeps it; otherwise the click closes the box. Handled.
  bool onMouseDown(const UPoint& p) override;
  bool hasPicture() const { return picture_ != nullptr; }

private:
  // With a bitmap that has pixels (its reference is the dialog's) or none.
  UAboutDialog(bool splashMode, const char* title, UBitmap* valid, bool framed, int);
  void layOut(UBitmap* bitmap);
  bool splashMode_;
  UView* statusLabel_ = nullptr;
  UView* picture_ = nullptr;
};
