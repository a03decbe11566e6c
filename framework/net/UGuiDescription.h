// The UI description a component gets from the host: a UI wizard of its own, with its own
// description, that builds dialogs, document windows, panels and views from its templates
// against a controller over the component's values. The windows it opened close when it
// goes; a window closed first leaves its list. Made by the host-class factory of both
// interface ids. User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"
#include "IGuiDescription.h"

class UIWizard;
class UPluginController;
class UView;
class UWindow;

class UGuiDescription : public IGuiDescription2, public CmObject {
public:
  // The window kinds of openWindow.
  static constexpr int32 kDocumentWindow = 1;
  static constexpr int32 kPanel = 2;

  UGuiDescription();
  UGuiDescription(const UGuiDescription&) = delete;
  UGuiDescription& operator=(const UGuiDescription&) = delete;
  ~UGuiDescription() override;
  // Known by its class name only (not made by the class registry).
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UGuiDescription"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return nullptr; }
  // A window of its list going (change code 2) leaves the list.
  void update(CmObject* changedObject, int32 message) override;

  // The zero id answers the wizard, both interface ids the description; each with a
  // reference for the caller.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  tresult loadSkin(FUnknown* path) override;
  tresult loadDescriptionResource(void* module, const char* resourceName) override;
  tresult loadSkinResource(void* module, const char* resourceName) override;
  tresult addDescriptionText(const char* text) override;
  tresult runDialog(const char* templateName, FUnknown* component) override;
  tresult openDocumentWindow(const char* templateName, FUnknown* component,
                             FUnknown** window) override;
  tresult openPanel(const char* templateName, FUnknown* component, FUnknown** window) override;
  tresult createView(const char* templateName, FUnknown* component, void** view) override;
  tresult getBitmap(const char* name, FUnknown** bitmap) override;
  tresult createHostView(const char* templateName, FUnknown* component,
                         FUnknown** hostView) override;

  UIWizard* getWizard() const { return wizard_; }
  int32 countWindows() const { return windows_.count(); }
  UWindow* windowAt(int32 index) const;

private:
  // The template's root built with the wizard current, against a new controller over the
  // component (both the caller's references); null (and no controller) when none was made.
  UView* build(const char* templateName, FUnknown* component, UPluginController*& controller);
  tresult openWindow(const char* templateName, FUnknown* component, FUnknown** window, int32 kind);
  // A shown window of the kind around a root that is no base view (null when none is made).
  UWindow* openPlainWindow(UView* root, const char* templateName, UPluginController* controller,
                           int32 kind);

  UIWizard* wizard_ = nullptr;
  CmLinkedList windows_; // not owning
};
