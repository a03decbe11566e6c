// A bitmap showing a system or file icon. Windows: the standard icons 0, 1, 2 (question,
// exclamation, information) or the icon of a file (none: the program), composed into the
// bitmap's pixels on the key colour green and drawn with the icon's own transparency. Mac:
// an icon of Icon Services by icon type ('fldr', 'ofld', 'caut', 'stop') or of a file or
// folder, drawn centred (at its own size when the destination is large enough). Without an
// icon it draws as a plain bitmap. A clone is a plain bitmap of the composed picture. It
// answers the class questions as a "UBitmap".
#pragma once
#include "UBitmap.h"

class FNPath;

class UIconBitmap : public UBitmap {
public:
  // icon: the standard icon index (Windows) or the icon type (Mac).
  UIconBitmap(const UPoint& size, int32 icon);
  explicit UIconBitmap(int32 icon);
  UIconBitmap(const UPoint& size, const FNPath* path, int32 iconIndex = 0);
  explicit UIconBitmap(const FNPath* path, int32 iconIndex = 0);
  // A native icon (Windows: an icon handle, copied; Mac: an icon reference, one more reference
  // taken).
  explicit UIconBitmap(void* nativeIcon);
  UIconBitmap(const UIconBitmap&) = delete;
  ~UIconBitmap() override;

  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;
  void* getIcon() const { return icon_; }

private:
  // Platform parts: the icons are the caller's to hand on; setIcon takes one over (null:
  // none), sets the size from it when none was given and composes the picture.
  void setIcon(void* icon, bool sized);
  void* systemIcon(int32 icon, const UPoint& size);
  void* fileIcon(const FNPath* path, int32 iconIndex);
  bool drawIcon(UPhysicalDrawDevice& device, const URect& source, const URect& destination);
  void releaseIcon();

  void* icon_ = nullptr;
};
