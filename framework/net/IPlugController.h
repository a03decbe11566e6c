// The interfaces a component implements so that the framework can build its user interface
// from a UI description, bind controls to its parameters and route commands, "Apply"
// requests, presets and resources to it. Results: 0 success. A rectangle is a
// PlugViewRect (left, top, right, bottom).
#pragma once
#include "IPlugView.h"
#include "IValue.h"

class IAttributes;

// The owner of a component's parameters; the framework's values implement it too, to hear
// of a parameter's changes.
class IPlugController : public FUnknown {
public:
  // The parameter of the name, with a reference for the caller; 1 and null when unknown.
  virtual tresult getParameter(const char* name, FUnknown** parameter) = 0;
  virtual tresult parameterChanged(FUnknown* parameter) = 0;

protected:
  ~IPlugController() = default;
};

// A parameter that registers the controllers that want to hear of its changes.
class IParameterDependents : public FUnknown {
public:
  virtual tresult addDependent(IPlugController* dependent) = 0;
  virtual tresult removeDependent(IPlugController* dependent) = 0;

protected:
  ~IParameterDependents() = default;
};

// A parameter's state flags (flag 1: silent).
class IParameterFlags : public FUnknown {
public:
  virtual tresult reserved1() = 0;
  virtual tresult reserved2() = 0;
  virtual tresult setFlag(int32 flag, bool on) = 0;

protected:
  ~IParameterFlags() = default;
};

// The presets of a component's controller: its class id and its state as attributes.
class IPresetState : public FUnknown {
public:
  virtual tresult getClassID(TUID classId) = 0;
  virtual tresult getState(IAttributes* attributes) = 0;
  virtual tresult setState(IAttributes* attributes) = 0;

protected:
  ~IPresetState() = default;
};

class ICommandHandler : public FUnknown {
public:
  virtual tresult command(const char* category, const char* name, bool checkOnly) = 0;

protected:
  ~ICommandHandler() = default;
};

class IApplyHandler : public FUnknown {
public:
  virtual tresult apply() = 0;

protected:
  ~IApplyHandler() = default;
};

class INameTest : public FUnknown {
public:
  // 0 when the name holds.
  virtual tresult testName(const char* name) = 0;

protected:
  ~INameTest() = default;
};

class IViewProvider : public FUnknown {
public:
  virtual tresult createView(const char* name, PlugViewRect* rect, IPlugView** view) = 0;
  // 0 when the provider has a view of the name.
  virtual tresult hasView(const char* name) = 0;

protected:
  ~IViewProvider() = default;
};

class IPreferredViewProvider : public FUnknown {
public:
  virtual tresult createView(const char* name, PlugViewRect* rect, IPlugView** view) = 0;

protected:
  ~IPreferredViewProvider() = default;
};

class IDescribedViews : public FUnknown {
public:
  virtual tresult getController(int32 index, FUnknown** controller) = 0;
  // The view's name into a buffer of 128 characters and the description's text into the
  // buffer (each may be null); without a text buffer the size needed goes to size.
  virtual tresult getDescription(int32 index, char* name, char* text, int32* size) = 0;

protected:
  ~IDescribedViews() = default;
};

class IFileProvider : public FUnknown {
public:
  virtual tresult reserved1() = 0;
  virtual tresult reserved2() = 0;
  // Without a buffer the file's size goes to size; with one, at most size bytes are read.
  virtual tresult readFile(const char* name, void* buffer, int32* size) = 0;

protected:
  ~IFileProvider() = default;
};

class IIndexedViews : public FUnknown {
public:
  virtual tresult getViewSize(int32 index, PlugViewRect* rect) = 0;
  virtual tresult createView(int32 index, PlugViewRect* rect, IPlugView** view) = 0;

protected:
  ~IIndexedViews() = default;
};

extern const FUID IID_IPlugController;
extern const FUID IID_IParameterDependents;
extern const FUID IID_IParameterFlags;
extern const FUID IID_IPresetState;
extern const FUID IID_ICommandHandler;
extern const FUID IID_IApplyHandler;
extern const FUID IID_INameTest;
extern const FUID IID_IViewProvider;
extern const FUID IID_IPreferredViewProvider;
extern const FUID IID_IDescribedViews;
extern const FUID IID_IFileProvider;
extern const FUID IID_IIndexedViews;
