// An image whose picture the user may replace by an image file: the chosen file is kept in
// the defaults under a key of the class name, the skin's name and the enclosing base view's
// name, and read again when the image is attached. Type bit 0: the picture is scaled to the
// view (through a UScaledBitmap that keeps the scaled copy), else drawn at its own size. A
// file of a graphic type dragged onto the image replaces the picture, unless another view
// covers the image where the drag is. It answers the class questions as a "UImage".
#pragma once
#include "ISkinDependent.h"
#include "UImage.h"
#include <new>

class FNPath;

// A picture and its copy at one size: the source itself when it has that size.
class UScaledBitmap : public CmObject {
public:
  UScaledBitmap(UBitmap* bitmap, const UPoint& size);
  UScaledBitmap(const UScaledBitmap&) = delete;
  ~UScaledBitmap() override;

  // The copy becomes one of the size (unchanged when it has it already).
  void setSize(const UPoint& size);
  // The new source (referenced); the copy is made again for the stored size.
  void setSource(UBitmap* bitmap);
  UBitmap* getSource() const { return source_; }
  UBitmap* getCopy() const { return copy_; }
  const UPoint& getSize() const { return size_; }

private:
  UBitmap* source_ = nullptr;
  UBitmap* copy_ = nullptr;
  UPoint size_;
};

class UCustomImage : public UImage, public ISkinDependent {
public:
  static constexpr int32 kScaled = 1;

  UCustomImage(const URect& frame, UBitmap* bitmap, int32 type, const char* keyName);
  // Key name, type, chosen path and picture, with references of its own.
  UCustomImage(const UCustomImage& other);
  ~UCustomImage() override;
  CmObject* clone() const override { return new (std::nothrow) UCustomImage(*this); }

  bool draw(const URect& update) override;
  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  // Takes part in a drag that carries a graphic file; refused where another view covers it.
  bool onDragEnter(const UPoint& where, CmObject* pack) override;
  bool canDrop(const UPoint& where, CmObject* pack) override;
  // Loads the dragged file (redrawn when it loaded); 2 with a graphic file, else 0.
  int32 drop(const UPoint& where, CmObject* pack) override;

  // A new skin changes nothing; a skin reset puts the image's own bitmap back.
  void skinChanged() override {}
  void skinReset() override { resetPicture(); }
  // Reads the file (24 bits); when it has pixels it becomes the picture and the chosen path.
  bool loadPicture(FNPath* path);
  // Back to the image's own bitmap; the stored path is removed.
  void resetPicture();
  // The pack's first native path when its file type has a graphic file reader (one
  // reference for the caller), else null.
  static FNPath* pathFromDragPack(CmObject* pack);
  // Whether the view under the point (in this view's coordinates) is another view that is
  // neither an image nor a frame.
  bool isCovered(const UPoint& where) const;

  const char* getKeyName() const { return keyName_.text(); }
  FNPath* getChosenPath() const { return chosen_; }
  UScaledBitmap* getPicture() const { return picture_; }

private:
  FString keyName_;
  int32 type_;
  FNPath* chosen_ = nullptr;
  UScaledBitmap* picture_ = nullptr;
};
