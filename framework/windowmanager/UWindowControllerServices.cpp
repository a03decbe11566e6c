#include "UWindowControllerServices.h"
#include "FInitializer.h"
#include "GEditController.h"
#include "UWindowController.h"
#include <new>

namespace {
// A controller for the editor (its window is the one the editor controls), or a copy of
// another editor's that shares its values.
IController* makeEditorWindowController(CmObject* key, IController* original) {
  UWindowController* controller =
      original ? new (std::nothrow) UWindowController(*static_cast<UWindowController*>(original))
               : new (std::nothrow) UWindowController;
  if (controller) controller->setWindowKey(key);
  return controller;
}

bool installServices() {
  installEditorWindowControllers();
  return true;
}
FInitializer gWindowControllerInitializer(installServices, "UWindowController", nullptr);
} // namespace

void installEditorWindowControllers() {
  GEditController::setWindowControllerMaker(&makeEditorWindowController);
}
