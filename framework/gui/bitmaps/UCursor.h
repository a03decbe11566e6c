// A mouse cursor of the platform. Standard cursors (index 0..18, names below) are made
// once, kept in a process-wide cache and handed out with a reference for the caller;
// skins may replace them. Cursors also come from the system's set (by index 0..10), from
// cursor resources, and from Windows cursor files or streams (the first 32 x 32 image,
// which must be monochrome). Windows: handle is an HCURSOR; Mac: a handle to a 16 x 16
// cursor record, or a theme cursor number. Main thread only.
#pragma once
#include "CmObject.h"
#include <new>

class FPath;
class FStream;

// The first 32 x 32 monochrome image of a cursor file, masks top row first.
struct UCursorImage {
  int32 hotX = 0;
  int32 hotY = 0;
  uint8 xorMask[128] = {};
  uint8 andMask[128] = {};
};

class UCursor : public CmObject {
public:
  static constexpr int32 kStandardCount = 19;
  static constexpr int32 kSystemCount = 11;
  static constexpr int32 kFirstResource = 1000;
  static constexpr uint32 kNoThemeCursor = 0xFFFF;
  // Results of readImage.
  enum ReadResult : int32 { kNotACursor = 0, kNoLargeImage = 1, kImageRead = 2 };

  UCursor() = default;
  // Shows the same handle, owning no created one.
  UCursor(const UCursor& other);
  UCursor& operator=(const UCursor&) = delete;
  ~UCursor() override;
  CmObject* clone() const override { return new (std::nothrow) UCursor(*this); }
  CM_DECLARE_CLASS

  // The cached cursors; each answer carries a reference for the caller (null: none).
  static UCursor* getStandard(int32 index);
  static const char* getStandardName(int32 index);
  static UCursor* getStandardByName(const char* name);
  static UCursor* getResourceCursor(int32 id, void* module);
  // Replaces the cached standard cursor (the new one referenced by the cache).
  static void setStandard(int32 index, UCursor* cursor);
  // Releases every cached cursor (the terminator "UCursor" at exit).
  static void releaseCache();

  // New, uncached cursors (null when nothing can be made).
  [[nodiscard]] static UCursor* createFromId(int32 index);
  static UCursor* createFromFile(FPath* path);
  static UCursor* createFromResource(FStream* stream);

  // Reads a Windows cursor file from the stream's start. Every field is checked against
  // the file: the header (reserved 0, type 2), the directory within the file, the image's
  // 40-byte header (32 x 64, one plane, 1 bit per pixel) and both masks within the file.
  static ReadResult readImage(FStream& stream, UCursorImage& image);

  void* getHandle() const { return handle_; }
  bool ownsHandle() const { return createdHandle_ != nullptr; }
  int32 getResourceId() const { return resourceId_; }
  uint32 getThemeCursor() const { return themeCursor_; }

private:
  // Platform parts: the cursor resource of the id, the system cursor of the index, a
  // cursor made from an image, and destroying the created one.
  void loadResource(int32 id, void* module);
  bool loadSystem(int32 index);
  bool createNative(const UCursorImage& image);
  void destroyNative();
  // The standard cursor of an index as the platform makes it.
  static UCursor* makeStandard(int32 index);
  static UCursor* fromStream(FStream& stream);

  void* handle_ = nullptr;
  void* createdHandle_ = nullptr;
  int32 resourceId_ = 0;
  void* module_ = nullptr;
  uint32 themeCursor_ = kNoThemeCursor;
};
