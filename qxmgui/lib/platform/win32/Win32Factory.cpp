/*
 * Gives the toolkit core its Windows objects through one static factory, which is registered
 * unless it is already the current one. A request usually just constructs the matching class; the
 * font call also checks its result and hands out null in place of a font that failed. Timers
 * belong to no window and their ticks carry only an id, so a shared map leads from the id back to
 * the timer object.
 */
#include "Win32Factory.h"

#include "../IPlatformTimer.h"
#include "GdiPlusFont.h"
#include "GdiplusBitmap.h"
#include "Win32Frame.h"
#include "Win32Support.h"

#include <windows.h>

#include <map>
#include <set>

namespace qxmgui {

namespace {

// A repeating thread timer of the user-interface thread.
class Win32Timer : public IPlatformTimer {
public:
  explicit Win32Timer(IPlatformTimerCallback* cb) : callback_(cb) {}
  bool start(uint32_t fireTimeMs) override {
    // Without this a restart would overwrite id_ and leave the old system timer running, with its
    // map entry still pointing here.
    stop();
    id_ = SetTimer(nullptr, 0, fireTimeMs, &Win32Timer::fired);
    if (id_) timers()[id_] = this;
    return id_ != 0;
  }
  bool stop() override {
    if (!id_) return false;
    KillTimer(nullptr, id_);
    timers().erase(id_);
    id_ = 0;
    return true;
  }

protected:
  ~Win32Timer() override { stop(); }

private:
  static std::map<UINT_PTR, Win32Timer*>& timers() {
    static std::map<UINT_PTR, Win32Timer*> all;
    return all;
  }
  static void CALLBACK fired(HWND, UINT, UINT_PTR timerId, DWORD) {
    // A tick already queued when its timer was stopped finds no entry here and is dropped, so it
    // cannot reach a deleted object.
    auto it = timers().find(timerId);
    if (it != timers().end()) it->second->callback_->fire();
  }

  IPlatformTimerCallback* callback_;
  UINT_PTR id_ = 0;
};

// A family is reported once for each character set it supports, and the set keeps one copy. The
// nonzero return asks for the next font.
int CALLBACK addFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM names) {
  reinterpret_cast<std::set<std::string>*>(names)->insert(
      narrowFromWide(font->lfFaceName, LF_FACESIZE));
  return 1;
}

} // namespace

void installWin32Platform() {
  static Win32Factory factory;
  if (getPlatformFactory() != &factory) setPlatformFactory(&factory);
}

IPlatformFrame* Win32Factory::createFrame(IPlatformFrameCallback* frame, const CRect& size,
                                          void* parent) {
  return new Win32Frame(frame, size, static_cast<HWND>(parent));
}

uint32_t Win32Factory::getTicks() { return GetTickCount(); }

IPlatformBitmap* Win32Factory::createBitmap(const CPoint* size) {
  return size ? new GdiplusBitmap(*size) : new GdiplusBitmap();
}

// Only resources are read on Windows: a path names no bitmap here.
IPlatformBitmap* Win32Factory::createBitmapFromPath(const char*) { return nullptr; }

IPlatformFont* Win32Factory::createFont(const char* name, CCoord size, int32_t style) {
  GdiPlusFont* font = new GdiPlusFont(name, size, style);
  if (!font->hasFont()) {
    font->forget();
    return nullptr;
  }
  return font;
}

bool Win32Factory::getAllFontFamilies(std::list<std::string>& names) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return false;
  LOGFONTW query;
  ZeroMemory(&query, sizeof(query));
  query.lfCharSet = DEFAULT_CHARSET;
  std::set<std::string> found;
  EnumFontFamiliesExW(dc, &query, &addFamily, reinterpret_cast<LPARAM>(&found), 0);
  DeleteDC(dc);
  // A leading @ marks the vertical-writing variant of a family that is also listed under its plain
  // name.
  for (const std::string& name : found)
    if (!name.empty() && name[0] != '@') names.push_back(name);
  return !names.empty();
}

IPlatformString* Win32Factory::createString(const char* utf8String) {
  return new WinString(utf8String);
}

IPlatformTimer* Win32Factory::createTimer(IPlatformTimerCallback* callback) {
  return new Win32Timer(callback);
}

CNewFileSelector* Win32Factory::createFileSelector(CFrame*, int32_t) { return nullptr; }

} // namespace qxmgui
