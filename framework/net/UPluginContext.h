// The host context: the one object handed to components (services at their start, the
// script engine when it is made). Through it a component asks for the application's name,
// version and folders, the language and translations, runs or tests commands, asks the
// application to open a file, and creates host objects by interface id (the host menu bar,
// the comparer, the component factory, the library loader, matrix values, and every other
// host class). It counts no references. Main thread, except openFile (any thread).
#pragma once
#include "CmObject.h"
#include "FUID.h"
#include "FUnknown.h"

class IHostApplication : public FUnknown {
public:
  virtual tresult getApplicationName(char* buffer) = 0;
  virtual tresult getApplicationVersion(char* buffer) = 0;
  virtual tresult getApplicationBuild(char* buffer) = 0;
  // Writes the native folder into the buffer whose address lies at the location.
  virtual tresult getApplicationFolder(char** location) = 0;
  virtual tresult getMainWindow(void** window) = 0;
  virtual tresult getLanguage(char* buffer) = 0;
  virtual tresult translate(const char* english, char* buffer, int32 size) = 0;
  virtual tresult invokeCommand(const char* category, const char* name, bool execute) = 0;
  virtual tresult openFileByName(const char* path, const char* projectFolder) = 0;
  virtual tresult getProjectFolder(char** location) = 0;

protected:
  ~IHostApplication() = default;
};

class IHostApplication2 : public FUnknown {
public:
  virtual tresult openFile(FUnknown* path, FUnknown* projectFolder) = 0;

protected:
  ~IHostApplication2() = default;
};

class IHostClasses : public FUnknown {
public:
  virtual tresult createInstance(const TUID interfaceId, void** object) = 0;

protected:
  ~IHostClasses() = default;
};

// The application's menus as a component adds to them: items tagged with the component's
// own tag, removed together.
class IHostMenuBar : public FUnknown {
public:
  virtual tresult addMenuItem(int32 ownerTag, const char* menuTitle, const char* itemTitle,
                              int32 position, const char* category, const char* name) = 0;
  virtual tresult removeMenuItems(int32 ownerTag) = 0;

protected:
  ~IHostMenuBar() = default;
};

class IComparer : public FUnknown {
public:
  virtual tresult isEqual(FUnknown* a, FUnknown* b) = 0;
  virtual tresult compare(FUnknown* a, FUnknown* b, int32* result) = 0;

protected:
  ~IComparer() = default;
};

extern const FUID IID_IHostApplication;
extern const FUID IID_IHostApplicationObsolete;
extern const FUID IID_IHostApplication2;
extern const FUID IID_IHostClasses;
extern const FUID IID_IHostMenuBar;
extern const FUID IID_IComparer;

class UPluginContext : public IHostApplication, public IHostApplication2, public IHostClasses {
public:
  static UPluginContext& get();
  // The primary interface (IHostApplication), handed to components as their context.
  FUnknown* getPrimaryInterface() { return static_cast<IHostApplication*>(this); }

  // FUnknown, shared by the three interfaces.
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }

  tresult getApplicationName(char* buffer) override;
  tresult getApplicationVersion(char* buffer) override;
  tresult getApplicationBuild(char* buffer) override;
  tresult getApplicationFolder(char** location) override;
  tresult getMainWindow(void** window) override;
  tresult getLanguage(char* buffer) override;
  tresult translate(const char* english, char* buffer, int32 size) override;
  tresult invokeCommand(const char* category, const char* name, bool execute) override;
  tresult openFileByName(const char* path, const char* projectFolder) override;
  tresult getProjectFolder(char** location) override;
  tresult openFile(FUnknown* path, FUnknown* projectFolder) override;
  tresult createInstance(const TUID interfaceId, void** object) override;

  // The buffers a component hands in for texts hold this much.
  static constexpr int32 kTextSize = 256;
  // The message posted to the application off the main thread.
  static constexpr const char* kServiceAction = "ServiceAction";

private:
  UPluginContext() = default;
};

class UHostMenuBar : public CmObject, public IHostMenuBar {
public:
  UHostMenuBar() = default;
  UHostMenuBar(const UHostMenuBar&) : CmObject(), IHostMenuBar() {}
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UHostMenuBar; }
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return addReference(); }
  int32 release() override { return dropReference(); }

  tresult addMenuItem(int32 ownerTag, const char* menuTitle, const char* itemTitle, int32 position,
                      const char* category, const char* name) override;
  tresult removeMenuItems(int32 ownerTag) override;

  // The tag text of a component's items: the tag sign-extended, as an unsigned number.
  static void tagText(int32 ownerTag, char* buffer, int32 size);
  // The host-class factory: a new menu bar (one reference for the caller).
  static FUnknown* create();
};

class UComparer : public IComparer {
public:
  static UComparer& get();
  tresult queryInterface(const TUID iid, void** obj) override;
  int32 addRef() override { return 1; }
  int32 release() override { return 1; }
  tresult isEqual(FUnknown* a, FUnknown* b) override;
  tresult compare(FUnknown* a, FUnknown* b, int32* result) override;

private:
  UComparer() = default;
};
