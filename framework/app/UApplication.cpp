#include "UApplication.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "UController.h"
#include "UDesktop.h"
#include "UWindow.h"
#include <ctime>
#include <string>

namespace {
CmObject* newApplication() { return nullptr; }
std::string gVersion = "1.0";
int64 gLastUniqueTime = 0;
} // namespace

const char* UApplication::getVersion() { return gVersion.c_str(); }
void UApplication::setVersion(const char* version) { gVersion = version ? version : ""; }

int64 UApplication::nextUniqueTime() {
  const int64 seconds = static_cast<int64>(std::time(nullptr));
  int64 t = seconds * 1000 + static_cast<int64>(UController::getMilliseconds() % 1000);
  if (t <= gLastUniqueTime) t = gLastUniqueTime + 1;
  gLastUniqueTime = t;
  return t;
}

CM_DEFINE_CLASS(UApplication, CmObject, newApplication, 0)

UApplication* UApplication::current_ = nullptr;

UApplication::UApplication(const char* name) : name_(name ? name : "Application") {
  current_ = this;
}

UApplication::~UApplication() {
  if (current_ == this) current_ = nullptr;
}

bool UApplication::run() {
  UController& c = UController::get();
  if (!c.initPlatform()) {
    quit_ = true;
    return false;
  }
  onStep("platform");
  // Settings first, so that the initializers' first-run values never overwrite them.
  FDefaultPool& defaults = FDefaultPool::get();
  defaults.load();
  onStep("defaults");
  if (!FInitializer::runAll()) {
    quit_ = true;
    return false;
  }
  onStep("initializers");
  defaults.finishLoad();
  if (!finishStartup()) {
    quit_ = true;
    closeAllWindows();
    c.exitPlatform();
    return false;
  }
  onStep("loop");
  c.clearQuit();
  for (;;) {
    c.runMessageLoop();
    // The quit protocol: the application and every window may refuse.
    // At the end of the session the windows are closed already and nobody is asked.
    if (c.isEndingSession() || (canQuit() && closeAllWindows())) break;
    c.clearQuit();
  }
  onStep("windows closed");
  defaults.save(true);
  onStep("defaults saved");
  defaults.close();
  c.exitPlatform();
  quit_ = true;
  return true;
}

bool UApplication::finishStartup() {
  UWindow* main = createMainWindow();
  if (!main) return true;
  onStep("main window");
  return main->show();
}

bool UApplication::closeAllWindows() {
  for (;;) {
    const std::vector<UWindow*>& windows = UDesktop::get().getWindows();
    if (windows.empty()) return true;
    UWindow* front = windows.front();
    if (!front->requestClose()) return false;
    // A window that stays on the desktop after closing (held elsewhere) is let go.
    if (!UDesktop::get().getWindows().empty() && UDesktop::get().getWindows().front() == front)
      UDesktop::get().removeWindow(front);
  }
}

int32 UApplication::handleMessage(FMessage& message) {
  if (message.isMessage(static_cast<uint32>(kMenuCommand))) {
    if (message.getInt("Tag") == kQuitTag) {
      if (canQuit()) UController::get().requestQuit();
      return 1;
    }
    return 0;
  }
  return CmObject::handleMessage(message);
}
