/*
 * Routes the static creation calls of the platform interfaces to one installed factory object. All
 * of them read the same global pointer at the time of the call, so a newly installed factory
 * affects later calls only, and objects already made are left alone. Callers must allow for the
 * fallback answers used while no factory is set.
 */
#include "IPlatformFactory.h"

#include "IPlatformBitmap.h"
#include "IPlatformFont.h"
#include "IPlatformFrame.h"
#include "IPlatformTimer.h"

namespace qxmgui {

namespace {
IPlatformFactory* gFactory = nullptr;
}

// The old pointer is returned so that a caller can put it back later. Nothing is deleted here, so
// an installed factory must outlive its use.
IPlatformFactory* setPlatformFactory(IPlatformFactory* factory) {
  IPlatformFactory* old = gFactory;
  gFactory = factory;
  return old;
}

IPlatformFactory* getPlatformFactory() { return gFactory; }

IPlatformFrame* IPlatformFrame::createPlatformFrame(IPlatformFrameCallback* frame,
                                                    const CRect& size, void* parent) {
  return gFactory ? gFactory->createFrame(frame, size, parent) : nullptr;
}

uint32_t IPlatformFrame::getTicks() { return gFactory ? gFactory->getTicks() : 0; }

IPlatformBitmap* IPlatformBitmap::create(const CPoint* size) {
  return gFactory ? gFactory->createBitmap(size) : nullptr;
}

IPlatformBitmap* IPlatformBitmap::createFromPath(const char* absolutePath) {
  // A null path also answers null, without reaching the factory.
  return gFactory && absolutePath ? gFactory->createBitmapFromPath(absolutePath) : nullptr;
}

IPlatformFont* IPlatformFont::create(const char* name, CCoord size, int32_t style) {
  return gFactory ? gFactory->createFont(name, size, style) : nullptr;
}

bool IPlatformFont::getAllPlatformFontFamilies(std::list<std::string>& names) {
  // Without a factory the list is left as it was.
  return gFactory ? gFactory->getAllFontFamilies(names) : false;
}

IPlatformString* IPlatformString::createWithUTF8String(const char* utf8String) {
  return gFactory ? gFactory->createString(utf8String) : nullptr;
}

IPlatformTimer* IPlatformTimer::create(IPlatformTimerCallback* callback) {
  return gFactory ? gFactory->createTimer(callback) : nullptr;
}

} // namespace qxmgui
