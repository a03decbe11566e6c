// The object behind IBitmap: holds one device-independent bitmap read through the graphic
// file handlers. Made by the host-class registry under the IBitmap id.
#pragma once
#include "CmObject.h"
#include "IBitmap.h"

class UDIBitmap;

class UBitmapImp : public CmObject, public IBitmap {
public:
  UBitmapImp() = default;
  UBitmapImp(const UBitmapImp&) = delete;
  UBitmapImp& operator=(const UBitmapImp&) = delete;
  ~UBitmapImp() override;

  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  tresult load(IPath* path, int16 depth) override;
  tresult reservedOperation(void*, void*) override { return kNotImplemented; }
  tresult getInfo(Info* info) override;
  uint8* getRow(int32 y) override;

  UDIBitmap* getBitmap() const { return bitmap_; }

  static FUnknown* create();
  static void registerHostClass();

private:
  UDIBitmap* bitmap_ = nullptr;
};
