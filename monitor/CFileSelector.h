#pragma once

#include "AudioEffectX.h"

#include <cstddef>

// The file selector of the monitor's toolkit revision: uses the host's selector when the
// host grants both "openFileSelector" and "closeFileSelector", else the platform's dialog
// (the Windows builds; the native build has none and answers 0). Made for one effect on the
// user-interface thread; frees what it allocated into the record when destroyed, so the
// caller copies the results first.
class CFileSelector {
public:
  explicit CFileSelector(AudioEffectX* effect);
  ~CFileSelector();
  CFileSelector(const CFileSelector&) = delete;
  CFileSelector& operator=(const CFileSelector&) = delete;

  // The number of returned paths; 0 on cancel, failure or an unknown command.
  int32 showDialog(QxmFileSelect* record);

  // The dialog's filter text: display text and pattern pairs, each zero-terminated, with
  // a second zero at the end. False when it does not fit `size`.
  static bool buildFilter(const QxmFileSelect& record, bool forSave, char* filter,
                          std::size_t size);

  enum { kMaxPaths = 1024 };
  // Puts one path into the record: into the caller's buffer when it holds the whole path
  // (else false), or into a buffer of the selector's own.
  bool returnOnePath(QxmFileSelect* record, const char* path);
  // The answer of a several-files dialog (`size` bytes): one full path, or a folder and
  // names each made into folder, backslash and name in a list of the selector's own (at
  // most 1024). The number of paths, 0 when there is none.
  int32 takeMultiplePaths(QxmFileSelect* record, const char* names, std::size_t size);

private:
  int32 showPlatformDialog(QxmFileSelect* record);
  void release();

  AudioEffectX* effect_;
  QxmFileSelect* lastRecord_ = nullptr;
  char** madeList_ = nullptr;
  int32 madeListCount_ = 0;
};
