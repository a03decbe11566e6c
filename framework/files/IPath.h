// The path interfaces that components outside the framework see. Texts are NUL-terminated
// 8-bit strings in the framework's text encoding; results 0 success, 1 failure. Text getters
// other than getExtension write into a caller buffer of kPathBufferSize bytes.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

// A file type as exchanged with components: 76 bytes.
struct FileTypeRecord {
  uint32 macType;    // as the file type holds it
  char extension[8]; // DOS extension, at most 7 characters and a zero
  char name[64];     // display name, at most 63 characters and a zero
};
static_assert(sizeof(FileTypeRecord) == 76, "the record is 76 bytes");

class IPath : public FUnknown {
public:
  static constexpr int32 kPathBufferSize = 260;

  virtual tresult getFullPath(char* buffer) = 0;
  virtual tresult setFullPath(const char* text, int32 kind) = 0;
  virtual tresult setName(const char* text) = 0;
  virtual tresult getName(char* buffer) = 0;
  virtual tresult getFolder(char* buffer) = 0;
  virtual tresult getKind(int32* kind) = 0;
  virtual tresult descend(const char* component, int32 kind) = 0;
  virtual tresult ascend() = 0;

protected:
  ~IPath() = default;
};

class IPath2 : public IPath {
public:
  virtual tresult getFileType(FileTypeRecord* record) = 0;
  virtual tresult setFileType(const FileTypeRecord* record) = 0;
  virtual tresult makeUnique() = 0;
  virtual tresult clone(IPath2** path) = 0;
  virtual tresult adjustExtension(int32 replace) = 0;
  // buffer of 32 bytes
  virtual tresult getExtension(char* buffer) = 0;
  virtual tresult getNameWithoutExtension(char* buffer) = 0;

protected:
  ~IPath2() = default;
};

extern const FUID IID_IPath;
extern const FUID IID_IPath2;
