// The test application as a program: opens its window and runs until File > Quit, the
// window's close box or "--quit-after MS" milliseconds end it.
#include "TestApplication.h"
#include "FMessage.h"
#include "UController.h"
#include "UTimer.h"
#include <cstdlib>
#include <cstring>

namespace {
class Quitter : public CmObject {
public:
  explicit Quitter(UApplication* app) : app_(app) {}
  int32 handleMessage(FMessage&) override {
    FMessage quit(static_cast<int32>(UApplication::kMenuCommand));
    quit.setInt("Tag", UApplication::kQuitTag);
    app_->handleMessage(quit);
    return 1;
  }

private:
  UApplication* app_;
};
} // namespace

int main(int argc, char** argv) {
  TestApplication app;
  Quitter quitter(&app);
  int32 quitAfter = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--quit-after") == 0) quitAfter = std::atoi(argv[i + 1]);
  if (quitAfter > 0 && UController::get().initPlatform())
    UController::get().addTimer(&quitter, 0, quitAfter);
  return app.run() ? 0 : 1;
}
