// What this area gives the colour theme manager below it, installed at start-up: the theme
// menu with the current theme's presets, the theme panel, and the presets' storage, through
// which a preset holds a theme's attributes and recalls them into it.
#include "FAttributes.h"
#include "FInitializer.h"
#include "FPreset.h"
#include "UColorThemePanel.h"
#include "UMenu.h"
#include "UPresetListValue.h"
#include "UTranslatedFormat.h"
#include <new>

namespace {
class ThemePresetStorage : public IPresetStorage {
public:
  CmObject* createPresetObject(void* context) override {
    return UColorThemeManager::get().storePreset(static_cast<CmObject*>(context));
  }
  void applyPresetObject(void* context, CmObject* object) override {
    (void)UColorThemeManager::get().restorePreset(static_cast<CmObject*>(context), object);
  }
};

class ColorThemeServices : public IColorThemeServices {
public:
  UMenu* buildThemeMenu() override {
    UColorThemeManager& manager = UColorThemeManager::get();
    auto* menu = new (std::nothrow) UMenu(translateText("Color Theme"), 0u);
    if (!menu) return nullptr;
    (void)menu->addCommandItem(translateText("Edit Theme..."),
                               UColorThemeManager::kEditThemeCommand, &manager);
    // The separator comes only with a first preset or sub-list; none is marked.
    if (FPresetList* list = ColorThemePresetList(*manager.getCurrentTheme()))
      (void)UPresetListValue::buildPresetMenu(list, -1, &manager, menu, true);
    return menu;
  }

  void openThemePanel() override {
    if (UColorThemePanel* open = UColorThemePanel::findOpen()) {
      (void)open->bringToFront();
      return;
    }
    auto* panel = new (std::nothrow) UColorThemePanel(true);
    if (!panel) return;
    panel->centerOnScreen();
    // The panel's own reference goes when it closes.
    if (!panel->show()) (void)panel->close();
  }

  void restoreMenuPreset(UColorTheme* theme, int32 tag) override {
    FPresetList* top = theme ? ColorThemePresetList(*theme) : nullptr;
    int32 local = -1;
    FPresetList* list = top ? UPresetListValue::resolvePresetIndex(tag, top, local) : nullptr;
    if (!list) return;
    CmObject* object = list->getPresetObject(local);
    if (!object) return;
    (void)UColorThemeManager::get().restorePreset(theme, object);
    // A folder list reads its preset from the file for the caller.
    if (list->getListKind() == kFolderPresetList) object->dropReference();
  }

  IPresetStorage* getPresetStorage() override { return &storage_; }

private:
  ThemePresetStorage storage_;
};
ColorThemeServices gColorThemeServices;

bool installColorThemeServices() {
  UColorThemeManager::setServices(&gColorThemeServices);
  return true;
}
FInitializer gColorThemeInitializer(installColorThemeServices, "UColorThemePanel", nullptr);
} // namespace
