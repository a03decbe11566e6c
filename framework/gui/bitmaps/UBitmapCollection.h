// Numbered sets of bitmaps with a current one, and a bitmap that forwards to another.
#pragma once
#include "CmArray.h"
#include "UBitmap.h"
#include <new>

class UBitmapCollection : public CmObject {
public:
  UBitmapCollection();
  // One bitmap (the caller's reference taken over), current.
  explicit UBitmapCollection(UBitmap* bitmap);
  // Resource bitmaps of count consecutive ids from the first, or of a list of ids ended by 0,
  // of the module (none: the program); the first current.
  UBitmapCollection(int32 firstId, int32 count, void* module);
  UBitmapCollection(const int32* ids, void* module);
  UBitmapCollection(const UBitmapCollection& other);
  ~UBitmapCollection() override;
  CmObject* clone() const override { return new (std::nothrow) UBitmapCollection(*this); }
  CM_DECLARE_CLASS

  virtual bool isValid() const { return true; }
  // Appends a new resource bitmap of the id and module.
  virtual bool addResource(int32 id, void* module);
  // Appends the bitmap, taking over the caller's reference.
  virtual bool add(UBitmap* bitmap);
  // The current bitmap becomes the one at the index (none outside the range).
  virtual bool select(int32 index);
  virtual int32 count() const { return bitmaps_.count(); }
  // No reference added.
  virtual UBitmap* at(int32 index) const;
  virtual UBitmap* getCurrent() const { return current_; }

private:
  CmArray bitmaps_;
  UBitmap* current_ = nullptr;
};

// Every bitmap operation goes to the delegate, except load (true, nothing loaded) and fill
// (the base's, on no pixels of its own).
class UDelegatedBitmap : public UBitmap {
public:
  explicit UDelegatedBitmap(UBitmap* delegate = nullptr);
  UDelegatedBitmap(const UDelegatedBitmap& other) : UDelegatedBitmap(other.delegate_) {}
  ~UDelegatedBitmap() override;
  // A clone forwards to the same delegate (a reference of its own).
  CmObject* clone() const override { return new (std::nothrow) UDelegatedBitmap(*this); }
  CM_DECLARE_CLASS

  UBitmap* getDelegate() const { return delegate_; }
  // Takes a reference to the new delegate, then releases the old one.
  void setDelegate(UBitmap* delegate);

  void* getHandle() const override { return delegate_ ? delegate_->getHandle() : nullptr; }
  URect getBounds() const override { return delegate_ ? delegate_->getBounds() : URect(); }
  int32 getWidth() const override { return delegate_ ? delegate_->getWidth() : 0; }
  int32 getHeight() const override { return delegate_ ? delegate_->getHeight() : 0; }
  int32 getDepth() const override { return delegate_ ? delegate_->getDepth() : 0; }
  bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination,
            int16 mode) override;
  void setTransparentColor(const UColor& color) override;
  void clearTransparency() override;
  bool hasTransparentColor() const override;
  const UColor* getTransparentColor() const override;
  UBitmap* createSubBitmap(const URect& r) const override;
  // Copies land in the delegate's pixels.
  bool copyFromDevice(UPhysicalDrawDevice& device, const URect& deviceRect,
                      const URect& bitmapRect) override;
  bool copyFrom(const UBitmap& source, const URect& sourceRect, const URect& destination) override;
  // Nothing to load: the delegate's pixels are drawn.
  bool load() override { return true; }
  // A delegated bitmap has no pixels of its own to scale.
  bool resize(const UPoint&) override { return false; }

private:
  UBitmap* delegate_ = nullptr;
};
