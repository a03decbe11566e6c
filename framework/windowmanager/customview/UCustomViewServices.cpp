// What this area gives the custom views' settings below it, installed at start-up: the
// presets of the pool list named like the settings, and the setup dialog.
#include "FInitializer.h"
#include "FPresetPool.h"
#include "UCustomSettingsDlgController.h"
#include "UCustomViewLayouts.h"
#include "UCustomViewSettings.h"
#include "UTranslator.h"
#include <new>

namespace {
// The pool list of the name when it exists; none is made for the asking.
FPresetList* existingList(const char* name) {
  FPresetPool& pool = FPresetPool::global();
  for (int32 i = 0; name && i < pool.countRamLists(); ++i) {
    FPresetList* list = pool.getRamListAt(i);
    if (list && list->getName().compare(name, 0) == 0) return list;
  }
  return nullptr;
}

class CustomViewServices : public ICustomViewServices {
public:
  int32 countPresets(const char* listName) override {
    FPresetList* list = existingList(listName);
    return list ? list->countPresets() : 0;
  }
  const char* getPresetName(const char* listName, int32 index) override {
    FPresetList* list = existingList(listName);
    return list ? list->getPresetName(index) : nullptr;
  }
  bool restorePreset(UCustomViewSettings* settings, int32 index) override {
    FPresetList* list = settings ? existingList(settings->name.text()) : nullptr;
    CmObject* object = list ? list->getPresetObject(index) : nullptr;
    return object && settings->restorePreset(object);
  }
  bool runSetupDialog(UCustomViewSettings* settings, const char* templateName) override {
    if (!settings || !templateName) return false;
    auto* controller = new (std::nothrow) UCustomSettingsDlgController(templateName, settings);
    if (!controller) return false;
    const bool ran = controller->runDialog(UCustomViewSettings::kSetupDialogFlags,
                                           UTranslator::global().translate("Setup..."));
    controller->dropReference();
    return ran;
  }
  UMenu* createLayoutsMenu(CmObject* owner) override {
    auto* layouts = static_cast<UCustomViewLayouts*>(CmObjectCast("UCustomViewLayouts", owner));
    return layouts ? layouts->createLayoutsMenu() : nullptr;
  }
};
CustomViewServices gCustomViewServices;

bool installCustomViewServices() {
  UCustomViewSettings::setServices(&gCustomViewServices);
  return true;
}
FInitializer gCustomViewInitializer(installCustomViewServices, "UCustomSettingsDlgController",
                                    nullptr);
} // namespace
