/*
 * Keeps one global script context and runs compiled scripts in it, with a view to draw on.
 * create() makes the context and registers the host objects, compile() turns text into a handle,
 * and UIScript::run() sets the view on the shared port and view objects around the run.
 * UGraphicsView uses this to draw its content. The engine owns the host objects, so the context's
 * plain pointers hold only as long as the engine keeps them.
 */
#include "UIScriptContext.h"
#include "FClass.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include <cstring>
#include <new>

namespace {
UIScriptContext* gScriptContext = nullptr;

// "DebugPrint": does nothing.
tresult debugPrint(FScriptArguments*, FScriptResult*) { return kResultOk; }

// Registers one object under its name; the engine keeps its own reference.
bool addObject(IScriptEngineContext* engine, const char* name, FScriptObject* object) {
  // A failed allocation skips this one name; the remaining objects are still registered.
  if (!object) return false;
  engine->addObject(name, object);
  object->release();
  return true;
}
} // namespace

CM_DEFINE_CLASS(UIScriptContext, FScriptContext, nullptr, 0)

UIScriptContext::UIScriptContext(IScriptEngineContext* engineContext)
    : FScriptContext(engineContext) {
  if (!gScriptContext) gScriptContext = this;
}

UIScriptContext::~UIScriptContext() {
  // Ends the port with the context. The engine must still hold the object at this point, since the
  // pointer carries no reference.
  if (portObject_) portObject_->setDevice(nullptr);
  if (gScriptContext == this) gScriptContext = nullptr;
}

UIScriptContext* UIScriptContext::getGlobal() { return gScriptContext; }

bool UIScriptContext::create() {
  if (gScriptContext) return true;
  CmLinkedList* list = getScriptEngineList();
  if (!list) list = makeScriptEngineList();
  IScriptEngineContext* engine = getScriptEngineContext(list);
  if (!engine) return false;
  auto* context = new (std::nothrow) UIScriptContext(engine);
  // Released before the null test, so a failed allocation does not leak the engine context.
  engine->release();
  // The first context made is the global one.
  if (!context) return false;
  context->registerObjects();
  return true;
}

void UIScriptContext::releaseGlobal() {
  UIScriptContext* context = gScriptContext;
  if (!context) return;
  // Cleared before the release, so getGlobal() already answers null while the context goes.
  gScriptContext = nullptr;
  // The objects the engine holds go with the engine context.
  context->release();
}

bool UIScriptContext::registerObjects() {
  IScriptEngineContext* engine = getEngineContext();
  if (!engine) return false;
  // Registered without addObject() because setView() needs the pointer later; it stays null when
  // the allocation fails.
  portObject_ = new (std::nothrow) USDrawDevice;
  if (portObject_) engine->addObject("port", portObject_);
  addObject(engine, "scheme", new (std::nothrow) USScheme);
  addObject(engine, "skin", new (std::nothrow) USSkin);
  addObject(engine, "alert", new (std::nothrow) USAlert);
  addObject(engine, "console", new (std::nothrow) USConsole(this));
  viewObject_ = new (std::nothrow) USView;
  if (viewObject_) engine->addObject("view", viewObject_);
  addObject(engine, "theApp", new (std::nothrow) USApplication);
  // The engine holds the port and view objects; the context keeps plain pointers.
  if (portObject_) portObject_->release();
  if (viewObject_) viewObject_->release();
  engine->addClass(USBitmap::descriptor());
  engine->addClass(USRect::descriptor());
  engine->addClass(USTimer::descriptor());
  engine->addFunction("DebugPrint", &debugPrint, 1, 0);
  return true;
}

uint32 UIScriptContext::compile(const char* text, int32 length, const FScriptSourceInfo* source) {
  IScriptEngineContext* engine = getEngineContext();
  if (!engine || !text || !*text) return 0;
  if (length < 0) length = static_cast<int32>(std::strlen(text));
  uint32 handle = 0;
  if (engine->compile(&handle, text, length, 0, source) != kResultOk) return 0;
  return handle;
}

void UIScriptContext::setView(UView* view) {
  if (portObject_) {
    if (view) {
      auto* port = new (std::nothrow) UDrawPort(view);
      if (port) port->setFont(view->getScheme()->getFont(1));
      // The device deletes its former port and owns this one. If the allocation failed, the null
      // ends the former port, so a script does not draw on an earlier view.
      portObject_->setDevice(port);
    } else {
      portObject_->setDevice(nullptr);
    }
  }
  if (viewObject_) viewObject_->setView(view);
}

// Scripts --------------------------------------------------------------------------------

CM_DEFINE_CLASS(UIScript, FScript, nullptr, 0)

UIScript::UIScript(uint32 handle) : FScript(handle, UIScriptContext::getGlobal()) {}

bool UIScript::run(UView* view) {
  auto* context = static_cast<UIScriptContext*>(getContext());
  if (view && context) context->setView(view);
  const bool ran = FScript::run(nullptr);
  // Clears both objects so that a later script cannot reach a view that may be gone. A run without
  // a view leaves them untouched.
  if (view && context) context->setView(nullptr);
  return ran;
}

// The scripted view -----------------------------------------------------------------------

CM_DEFINE_CLASS(UGraphicsView, UView, nullptr, 0)

UGraphicsView::UGraphicsView(const URect& rect, const char* title, UIScript* script)
    : UView(rect, title), script_(script) {
  // Held until the destructor drops it, so the script outlives each draw.
  if (script_) script_->addReference();
}

UGraphicsView::~UGraphicsView() {
  if (script_) script_->dropReference();
}

bool UGraphicsView::drawSubviews(const URect& update) {
  // The script's result is not used: the subviews are drawn even when it fails.
  if (script_) script_->run(this);
  return UView::drawSubviews(update);
}
