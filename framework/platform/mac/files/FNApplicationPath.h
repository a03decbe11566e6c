// Mac: a path to an application with the record of the process it was launched as, and the
// Finder asked to show a file. The application is started and brought forward through
// Launch Services and the Process Manager. Main thread only.
#pragma once
#include "FNPath.h"

class FNApplicationPath : public FNPath {
public:
  static constexpr int32 kProcessRecordSize = 32;

  FNApplicationPath();
  explicit FNApplicationPath(const FNPath& path);
  FNApplicationPath(const FNApplicationPath&) = delete;
  FNApplicationPath& operator=(const FNApplicationPath&) = delete;
  ~FNApplicationPath() override;
  CmObject* clone() const override;

  // The zero-filled process record whose first 8 bytes take the process serial number of a
  // launch; false without memory.
  bool allocateProcessRecord();
  // Brings the recorded process to the front, else launches the application.
  bool activateOrLaunch();
  // Launches a new instance.
  bool launch();
  // Front, else launch, else a new instance: the status of the last call (0 on success).
  int32 bringToFront();
  // The recorded process serial number (0 for none): its high and low longs.
  uint64 getProcessNumber() const;

private:
  int32 openApplication(uint32 flags);

  uint8* processRecord_ = nullptr;
};

// Shows the file or folder in the Finder and brings the Finder forward; true when the
// Finder was asked to, false when the path does not exist or the request failed.
bool ShellRevealFile(const FNPath& path);
