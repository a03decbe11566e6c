// The skins' script context: the host objects skin scripts use ("port", "view", "scheme",
// "skin", "alert", "console", "theApp"), the classes they make ("Bitmap", "Rect", "Timer")
// and the function "DebugPrint", registered with the script engine; compiled skin scripts
// that run with a view; and the view a script draws. UI thread only.
#pragma once
#include "FScriptEngine.h"
#include "ISkinDependent.h"
#include "URect.h"
#include "UView.h"
#include <map>
#include <string>

class UBitmap;
class UDrawPort;
class UTimer;
class USDrawDevice;
class USView;

class UIScriptContext : public FScriptContext {
public:
  CM_DECLARE_CLASS
  UIScriptContext() = default;
  explicit UIScriptContext(IScriptEngineContext* engineContext);
  ~UIScriptContext() override;

  // Makes the global script context when there is none (the engine list and an engine
  // context first); whether a global context exists.
  static bool create();
  static UIScriptContext* getGlobal();
  // Releases the global context (the engines stay loaded until shut-down).
  static void releaseGlobal();

  bool registerObjects();
  // A script handle, 0 for an empty text or a failed compile; a length below 0 means the
  // text's own length.
  uint32 compile(const char* text, int32 length, const FScriptSourceInfo* source);
  // The view the next run draws on and sees as "view"; null ends the run's port.
  void setView(UView* view);

private:
  USDrawDevice* portObject_ = nullptr;
  USView* viewObject_ = nullptr;
};

// A compiled skin script: runs in the global script context.
class UIScript : public FScript {
public:
  CM_DECLARE_CLASS
  UIScript() = default;
  explicit UIScript(uint32 handle);
  // Runs with the view as "view" and "port" when one is given.
  bool run(UView* view);
};

// A view whose content a script draws before its subviews.
class UGraphicsView : public UView {
public:
  CM_DECLARE_CLASS
  UGraphicsView(const URect& rect, const char* title, UIScript* script);
  UGraphicsView(const UGraphicsView&) = delete;
  UGraphicsView& operator=(const UGraphicsView&) = delete;
  ~UGraphicsView() override;
  bool drawSubviews(const URect& update) override;
  UIScript* getScript() const { return script_; }

private:
  UIScript* script_ = nullptr;
};

// The script objects. Packed colours are 0x00BBGGRR from a colour's high bytes.
namespace scriptcolor {
int64 pack(const UColor& color);
UColor unpack(int64 packed);
} // namespace scriptcolor

class USDrawDevice : public FScriptObject {
public:
  CM_DECLARE_CLASS
  ~USDrawDevice() override;
  const FScriptClass* getClass() override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
  // Takes the port over (deleted when replaced); null ends it.
  void setDevice(UDrawPort* device);
  UDrawPort* getDevice() const { return device_; }

private:
  UDrawPort* device_ = nullptr;
};

class USView : public FScriptObject {
public:
  CM_DECLARE_CLASS
  const FScriptClass* getClass() override;
  tresult setProperty(int32 id, const FTaggedValue* value) override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  void setView(UView* view) { view_ = view; }
  UView* getView() const { return view_; }

private:
  UView* view_ = nullptr;
};

class USScheme : public FScriptObject {
public:
  CM_DECLARE_CLASS
  const FScriptClass* getClass() override;
  tresult setProperty(int32 id, const FTaggedValue* value) override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
};

class USBitmap : public FScriptObject {
public:
  CM_DECLARE_CLASS
  // Takes a reference to the bitmap.
  explicit USBitmap(UBitmap* bitmap = nullptr);
  ~USBitmap() override;
  static IScriptObject* create(FScriptArguments* arguments);
  // The class the engine makes objects of.
  static const FScriptClass* descriptor();
  const FScriptClass* getClass() override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
  UBitmap* getBitmap() const { return bitmap_; }

private:
  UBitmap* bitmap_ = nullptr;
};

class USSkin : public FScriptObject, public ISkinDependent {
public:
  CM_DECLARE_CLASS
  ~USSkin() override;
  const FScriptClass* getClass() override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
  void skinChanged() override;

private:
  // The bitmaps asked by name, until the skin changes (one reference each).
  std::map<std::string, USBitmap*> cache_;
};

class USRect : public FScriptObject {
public:
  CM_DECLARE_CLASS
  USRect() = default;
  explicit USRect(const URect& rect) : rect_(rect) {}
  static IScriptObject* create(FScriptArguments* arguments);
  // The class the engine makes objects of.
  static const FScriptClass* descriptor();
  const FScriptClass* getClass() override;
  tresult setProperty(int32 id, const FTaggedValue* value) override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
  const URect& getRect() const { return rect_; }

private:
  URect rect_;
};

class USTimer : public FScriptObject {
public:
  CM_DECLARE_CLASS
  explicit USTimer(UIScriptContext* context = nullptr) : context_(context) {}
  ~USTimer() override;
  static IScriptObject* create(FScriptArguments* arguments);
  // The class the engine makes objects of.
  static const FScriptClass* descriptor();
  const FScriptClass* getClass() override;
  tresult setProperty(int32 id, const FTaggedValue* value) override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
  int32 handleMessage(FMessage& message) override;
  bool isRunning() const { return timer_ != nullptr; }
  int32 getPeriod() const { return period_; }

private:
  UIScriptContext* context_ = nullptr; // not owned: the context outlives its engine's objects
  int32 period_ = 100;
  uint32 onTimer_ = 0;
  UTimer* timer_ = nullptr;
};

class USAlert : public FScriptObject {
public:
  CM_DECLARE_CLASS
  const FScriptClass* getClass() override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
};

class USConsole : public FScriptObject {
public:
  CM_DECLARE_CLASS
  explicit USConsole(FScriptContext* context = nullptr) : context_(context) {}
  const FScriptClass* getClass() override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;

private:
  FScriptContext* context_ = nullptr; // not owned
};

class USApplication : public FScriptObject {
public:
  CM_DECLARE_CLASS
  const FScriptClass* getClass() override;
  tresult getProperty(int32 id, FTaggedValue* value) override;
  tresult invoke(int32 method, FScriptArguments* arguments, FScriptResult* result) override;
};
