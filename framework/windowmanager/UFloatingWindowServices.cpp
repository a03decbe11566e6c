// What the window manager gives the custom views' floating items below it, installed at
// start-up: their windows' own controllers, which find the window by the item's controller.
#include "FInitializer.h"
#include "UCustomViewSettings.h"
#include "UWindowController.h"
#include <new>

namespace {
class FloatingWindowServices : public IFloatingWindowServices {
public:
  IController* createWindowController(IController* key) override {
    auto* controller = new (std::nothrow) UFloatingWindowController;
    if (controller) controller->setFloatingKey(key);
    return controller;
  }
};
FloatingWindowServices gFloatingWindowServices;

bool installFloatingWindowServices() {
  UFloatingItemController::setWindowServices(&gFloatingWindowServices);
  return true;
}
FInitializer gFloatingWindowInitializer(installFloatingWindowServices, "UFloatingItemController",
                                        nullptr);
} // namespace
