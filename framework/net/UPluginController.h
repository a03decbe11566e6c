// A component's user interface built by the framework: UPluginValue mirrors one of the
// component's parameters as a framework value, UPluginController answers a component's
// values, views, commands, "Apply" requests and preset state to the controls built for it,
// UPlugFileSys reads the resources a description names from the component, and
// createComponentView picks whichever way of showing itself the component offers (views
// described in the UI description language, or indexed plug-in views). Main thread only.
#pragma once
#include "CmLinkedList.h"
#include "FFileSystem.h"
#include "FString.h"
#include "IController.h"
#include "IDependent.h"
#include "IPlugController.h"
#include "UPresetListValue.h"
#include "UValue.h"

class UPresetController;
class FAttributes;
class URect;
class UView;

class UPluginValue : public IDependent, public IPlugController, public UValue {
public:
  UPluginValue();
  // Keeps the parameter (a reference) and its IValue when it has one, and registers for
  // its changes.
  UPluginValue(FUnknown* parameter, const char* name);
  UPluginValue(const UPluginValue& other);
  ~UPluginValue() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // FUnknown: IDependent for the root and its own id, IPlugController, then UValue's.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  using UValue::update;

  void update(FUnknown* changedObject, int32 message) override;
  tresult getParameter(const char* name, FUnknown** parameter) override;
  tresult parameterChanged(FUnknown* parameter) override;

  void setValue(int32 v) override;
  int32 getValue() const override;
  int32 getMin() const override;
  int32 getMax() const override;
  void setMin(int32 m) override;
  void setMax(int32 m) override;
  void setNormalized(float x) override;
  float getNormalized() const override;
  void toString(FString& text) const override;
  void setTextNotifying(const char* text) override;
  void setValueNotifying(int32 v) override;
  void beginEdit() override;
  void endEdit() override;
  bool isEditing() const override;
  void setEditing(bool on) override;
  void setNotify(bool notify) override;
  int32 getKind() const override { return kIntKind; }

  const FString& getName() const { return name_; }
  FUnknown* getParameterObject() const { return parameter_; }

private:
  void registerForChanges();
  void unregisterForChanges();

  FString name_;
  IParameter* parameter_ = nullptr;
  IValue* extended_ = nullptr;
};

class UPluginController : public CmObject, public IController, public IPresetStorage {
public:
  // Keeps a reference to the component's controller object (null: none).
  UPluginController(FUnknown* componentController, CmObject* owner);
  UPluginController(const UPluginController& other);
  ~UPluginController() override;
  CmObject* clone() const override;

  // IController (reference counted like the object).
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }
  CmObject* getObject() override { return this; }
  UValue* getValue(const char* name) override;
  bool testCondition(const char* name) override;
  IController* getController(const char* name) override;
  int32 notify(FMessage& message) override;
  int32 handleMessage(FMessage& message) override { return notify(message); }

  // The view the component provides for a view node of the UI description (its name,
  // rectangle and title), else the fallback controller's; null without either.
  UView* createView(FTagNode* node, UIDescription* description) override;
  // The view the component provides of that name, in that rectangle, with that title.
  UView* createViewForNode(const char* name, const URect& rect, const char* title);

  // Preset storage: the component controller's state as a new attribute set (null without
  // it), and its state set from one (true on success).
  FAttributes* getPresetState();
  bool setPresetState(CmObject* state);
  // The same for the preset controller ("Preset"): its presets are the component's state.
  CmObject* createPresetObject(void* context) override;
  void applyPresetObject(void* context, CmObject* object) override;

  void setFallbackController(IController* controller);
  IController* getFallbackController() const { return fallback_; }
  FUnknown* getComponentController() const { return component_; }
  int32 countValues() const { return values_.count(); }

private:
  FUnknown* component_ = nullptr;
  CmObject* owner_ = nullptr;
  CmLinkedList values_;
  IController* fallback_ = nullptr;
  UPresetController* presetController_ = nullptr;
};

// A read-only file system over a component's file provider: the description's resources.
class UPlugFileSys : public FFileSystem {
public:
  UPlugFileSys();
  // Keeps a reference to the provider.
  explicit UPlugFileSys(FUnknown* provider);
  UPlugFileSys(const UPlugFileSys& other);
  ~UPlugFileSys() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // Read modes only (bits 1 and 4); a memory stream over the whole file, null for an
  // empty or unreadable one.
  FStream* openStream(FPath* path, int32 mode, int32* error) override;
  bool closeStream(FStream* stream) override;
  bool exists(FPath*) override { return true; }
  int64 getStreamSize(FStream* stream) override;
  int64 getFileSize(FPath* path) override;

private:
  IFileProvider* provider_ = nullptr;
};

// The view of a component: built from the description of the index it describes (with a
// UI description builder installed) or, else, its indexed plug-in view in a container.
// Null when the component offers neither.
UView* createComponentView(FUnknown* component, int32 index, IController* fallback);

// The builder of described views: the description's text, the view's name, its controller
// and the component's file system (or null) -> the view. Built by a UI description builder
// of its own unless another is set (null sets that one back).
using UDescribedViewBuilder = UView* (*)(const char* description, const char* viewName,
                                         IController* controller, FFileSystem* resources);
void setDescribedViewBuilder(UDescribedViewBuilder builder);
