// The application object: one per process. It owns the start-up and shut-down order:
// the platform controller's state, the initializers, the defaults store, the main window
// (createMainWindow), then the message loop; when the loop ends, the windows close, the
// defaults are saved and the store closes, in that reverse order. Menu command 1002 with
// "Tag" 7 (Quit) asks canQuit and ends the loop. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"

class UWindow;

class UApplication : public CmObject {
public:
  static constexpr int32 kMenuCommand = 1002;
  static constexpr int32 kQuitTag = 7;

  explicit UApplication(const char* name = nullptr);
  UApplication(const UApplication&) = delete;
  UApplication& operator=(const UApplication&) = delete;
  ~UApplication() override;
  CM_DECLARE_CLASS

  static UApplication* getApplication() { return current_; }
  const FString& getName() const { return name_; }
  // The version text ("1.0" until set).
  static const char* getVersion();
  static void setVersion(const char* version);
  // A time-based number that grows with every call: seconds since 1970 times 1000 plus the
  // milliseconds of the tick count, in 64 bits; one more than the last when not greater.
  static int64 nextUniqueTime();

  // The whole run; false when start-up failed (no display, failed initializers).
  virtual bool run();
  // Called by run before the first message: the main window is made and shown here.
  virtual bool finishStartup();
  virtual UWindow* createMainWindow() { return nullptr; }
  virtual bool canQuit() { return true; }
  int32 handleMessage(FMessage& message) override;
  // Closes every window on the desktop, front to back; false when one refused.
  static bool closeAllWindows();

  bool isQuit() const { return quit_; }

protected:
  // The steps of run, for applications that note them.
  virtual void onStep(const char* /*step*/) {}

private:
  static UApplication* current_;
  FString name_;
  bool quit_ = false;
};
