// A reference to a program resource: a kind (0 bitmap, 1 cursor, 2 raw data, 3 text), a
// numeric id or a name, and where it lives. Windows: the module's resources (none: the
// program's). Mac: by id, the classic resource ('PICT', 'CURS', 'DATA', 'TEXT') of the
// resource file whose reference number the module holds (0: the application's resource file,
// the bundle's resource map); by name, the file of that relative path in the bundle's
// resources (module: the bundle, none: the main bundle). Main thread only.
#pragma once
#include "FString.h"

class FStream;

class UResource {
public:
  static constexpr int32 kBitmap = 0;
  static constexpr int32 kCursor = 1;
  static constexpr int32 kData = 2;
  static constexpr int32 kText = 3;

  UResource() = default;
  UResource(int32 kind, int32 id, void* module);
  UResource(int32 kind, const char* name, void* module);

  int32 getKind() const { return kind_; }
  int32 getId() const { return id_; }
  const char* getName() const { return hasName_ ? name_.text() : nullptr; }
  void* getModule() const { return module_; }

  // A stream over the resource's bytes (the caller releases it); null when it is missing or
  // empty. Mac, by id: the bytes stay loaded for the program's life.
  [[nodiscard]] FStream* openStream();
  // The resource's byte count, 0 when missing; cached once found.
  int32 getSize();
  // Mac: the classic resource handle (kind and id in the file), null when missing, by name or
  // without a resource file; it is given back with releaseData. Windows: null.
  void* findResource() const;
  void releaseData(void* handle) const;
  // The cursor resource of the id: Windows the shared cursor handle (never destroyed), Mac
  // the 'CURS' record's handle (given back with releaseData); null when missing.
  void* loadCursor() const;
  // Mac: the application's resource file (the bundle's resource map, opened on first use);
  // 0 when there is none.
  static int32 applicationResourceFile();

private:
  int32 kind_ = 0;
  int32 id_ = 0;
  bool hasName_ = false;
  FString name_;
  void* module_ = nullptr;
  int32 size_ = 0;
};
