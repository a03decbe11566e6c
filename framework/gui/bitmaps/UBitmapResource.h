// A bitmap of the program's resources, by number: loaded on first use and tried once (a
// missing resource leaves it without pixels for good; it then draws its black frame).
// Windows: the bitmap resource of the id in the module (none: the program). Mac: the 'PICT'
// resource of the id in the resource file the module names (none: the application's), else
// the bundle's resource file "bmp" and the id in five digits (bmp00007), of the type bmp,
// png, jpg or pict, tried in this order.
#pragma once
#include "UBitmap.h"

class UBitmapResource : public UBitmap {
public:
  explicit UBitmapResource(int32 id = 0, void* module = nullptr);
  // The pixels (when loaded) and the resource reference with its load-tried flag.
  UBitmapResource(const UBitmapResource& other);
  CmObject* clone() const override { return new (std::nothrow) UBitmapResource(*this); }
  CM_DECLARE_CLASS

  void* getHandle() const override;
  URect getBounds() const override;
  int32 getWidth() const override;
  int32 getHeight() const override;
  int32 getDepth() const override;
  bool load() override;
  // Loads first; true whatever the drawing answers.
  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;

  int32 getId() const { return id_; }
  void* getModule() const { return module_; }
  bool wasTried() const { return tried_; }

private:
  // Loads once; the answer says whether there are pixels.
  bool ensureLoaded() const;
  // Platform part: reads the resource into the bitmap's pixels.
  bool loadResource();
  // Mac part: the 'PICT' resource of the id; false when there is none.
  [[nodiscard]] bool loadPicture();

  int32 id_;
  void* module_;
  bool tried_ = false;
};
