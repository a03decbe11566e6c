// The file-system and folder-iterator interfaces that components outside the framework see.
// Paths are IPath interfaces of native paths, streams IBStream interfaces of framework
// streams. Results: 0 success, 1 failure, 0x80070057 for a missing or wrong argument,
// 0x80004001 for what this build does not offer.
#pragma once
#include "IBStream.h"
#include "IPath.h"

class IFileSystem : public FUnknown {
public:
  virtual tresult createStream(IPath* path, int32 mode, IBStream** stream) = 0;
  virtual tresult openStream(IPath* path, int32 mode, IBStream** stream) = 0;
  virtual tresult closeStream(IBStream* stream) = 0;
  virtual tresult remove(IPath* path) = 0;
  virtual tresult exists(IPath* path, bool* answer) = 0;
  virtual tresult rename(IPath* path, const char* newName) = 0;
  virtual tresult move(IPath* source, IPath* destination, bool update) = 0;
  // The text is cleaned in place (it may only get shorter).
  virtual tresult makeValidName(char* text) = 0;
  virtual tresult pathFromUrl(const char* text, IPath** path) = 0;
  virtual tresult selectFile(bool save, const char* title, const FileTypeRecord* type,
                             IPath2** path) = 0;
  virtual tresult isFolder(IPath* path) = 0;
  virtual tresult makeFolder(IPath* path) = 0;
  virtual tresult getVolumeSerial(IPath* path, int32* serial) = 0;
  virtual tresult selectFolder(bool create, const char* title, IPath* start, IPath2** path) = 0;
  // which: 0 creation, 1 last modification; time: a CmTime object's interface.
  virtual tresult getFileTime(IPath* path, int32 which, FUnknown* time) = 0;

protected:
  ~IFileSystem() = default;
};

class IFileIterator : public FUnknown {
public:
  virtual tresult setFolder(IPath* folder, int32 mode) = 0;
  // The entry's IPath2 (the iterator's own entry; no reference is added), or null.
  virtual IPath2* next() = 0;
  virtual tresult rewind() = 0;

protected:
  ~IFileIterator() = default;
};

extern const FUID IID_IFileSystem;
extern const FUID IID_IFileIterator;
