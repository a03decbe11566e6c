// The interfaces through which a component builds its own windows, panels, dialogs and
// views from UI description templates: IGuiDescription loads the description and builds,
// IGuiDescription2 adds the view handed out as a plug-in view. Results: 0 success, 1
// failure, kInvalidArgument for a bad argument.
#pragma once
#include "FUID.h"
#include "FUnknown.h"

class IGuiDescription : public FUnknown {
public:
  // A skin behind a path object (a framework path): an XML file or a skin folder.
  virtual tresult loadSkin(FUnknown* path) = 0;
  // A description, or a resource archive holding "skin.xml", in a raw data resource of the
  // module (null: the program).
  virtual tresult loadDescriptionResource(void* module, const char* resourceName) = 0;
  virtual tresult loadSkinResource(void* module, const char* resourceName) = 0;
  virtual tresult addDescriptionText(const char* text) = 0;
  // The template as a modal dialog bound to the component's values.
  virtual tresult runDialog(const char* templateName, FUnknown* component) = 0;
  // The template in a document window or a panel; window (may be null) receives the
  // window's IWindow without a reference.
  virtual tresult openDocumentWindow(const char* templateName, FUnknown* component,
                                     FUnknown** window) = 0;
  virtual tresult openPanel(const char* templateName, FUnknown* component, FUnknown** window) = 0;
  // The template's view (the caller owns it; null when none was made).
  virtual tresult createView(const char* templateName, FUnknown* component, void** view) = 0;
  // The description's bitmap of the name with a reference for the caller, or null.
  virtual tresult getBitmap(const char* name, FUnknown** bitmap) = 0;

protected:
  ~IGuiDescription() = default;
};

class IGuiDescription2 : public IGuiDescription {
public:
  // The template's view as a plug-in view (IPlugView2, with a reference for the caller).
  virtual tresult createHostView(const char* templateName, FUnknown* component,
                                 FUnknown** hostView) = 0;

protected:
  ~IGuiDescription2() = default;
};

extern const FUID IID_IGuiDescription;
extern const FUID IID_IGuiDescription2;
