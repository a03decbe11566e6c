/*
 * Builds the Mac versions of the toolkit's platform objects and hands them out through a single
 * factory. installMacPlatform() registers that factory, after which toolkit code asks it for
 * frames, bitmaps, fonts, strings, timers and file selectors. The create methods return new
 * objects, or null where a check or a load fails. Helpers shared with the rest of the layer supply
 * the colour space and process-unique run-time classes.
 */
#include "../IPlatformFactory.h"

#include "../IPlatformTimer.h"
#include "AppKit/AppKit.h"
#include "CGBitmap.h"
#include "CocoaFileSelector.h"
#include "CoreTextFont.h"
#include "MacSupport.h"
#include "NSViewFrame.h"
#include "mach/mach_time.h"

#include <cstring>
#include <mutex>

namespace qxmgui {

CFBundleRef gBundleRef = nullptr;

// call_once makes simultaneous first calls create one space. The static Release object gives it
// back at exit, so callers must not release it.
CGColorSpaceRef GetGenericRGBColorSpace() {
  static CGColorSpaceRef space = nullptr;
  static std::once_flag once;
  struct Release {
    ~Release() {
      if (space) CGColorSpaceRelease(space);
    }
  };
  static Release release;
  std::call_once(once, [] { space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB); });
  return space;
}

// Objective-C class names are global to the process, so a second loaded copy of the toolkit would
// collide without the suffix.
std::string uniqueClassName(const char* baseName) {
  std::string name = baseName;
  for (int n = 1; objc_lookUpClass(name.c_str()); ++n)
    name = std::string(baseName) + "_" + std::to_string(n);
  return name;
}

Class makeRuntimeClass(const char* baseName, const char* superclassName) {
  Class cls =
      objc_allocateClassPair(objc_getClass(superclassName), uniqueClassName(baseName).c_str(), 0);
  if (cls) objc_registerClassPair(cls);
  return cls;
}

namespace {
// A repeating timer of the main thread's event loop.
class MacTimer : public IPlatformTimer {
public:
  explicit MacTimer(IPlatformTimerCallback* cb) : callback(cb) {}
  bool start(uint32_t fireTimeMs) override {
    // A restart replaces the running timer, so at most one NSTimer is held. An interval of 50 ms
    // becomes 0.05 s.
    stop();
    timer =
        NSTimer::scheduledTimer(fireTimeMs / 1000.0, true, [this](NSTimer*) { callback->fire(); });
    return timer != nullptr;
  }
  bool stop() override {
    if (!timer) return false;
    timer->invalidate();
    timer = nullptr;
    return true;
  }

protected:
  // The timer's closure captures this, so it must be invalidated before the object goes.
  ~MacTimer() override { stop(); }

private:
  IPlatformTimerCallback* callback;
  NSTimer* timer = nullptr;
};

class MacFactory : public IPlatformFactory {
public:
  IPlatformFrame* createFrame(IPlatformFrameCallback* frame, const CRect& size,
                              void* parent) override {
    return parent ? new NSViewFrame(frame, size, static_cast<NSView*>(parent)) : nullptr;
  }
  uint32_t getTicks() override {
    static mach_timebase_info_data_t base = [] {
      mach_timebase_info_data_t b{1, 1};
      mach_timebase_info(&b);
      return b;
    }();
    // Dividing first keeps the product small: with numer 125 and denom 3, 24,000,000 ticks give
    // 1e9 ns, hence 1000 ms. The step through 64 bits lets the result wrap at 2^32 ms, about 49.7
    // days.
    return static_cast<uint32_t>(static_cast<uint64_t>(
        static_cast<double>(mach_absolute_time() / base.denom * base.numer) * 1e-6));
  }
  IPlatformBitmap* createBitmap(const CPoint* size) override {
    return size ? new CGBitmap(*size) : new CGBitmap();
  }
  // The URL and the image source are owned here and released on each path; a bitmap that fails to
  // load is dropped with forget().
  IPlatformBitmap* createBitmapFromPath(const char* path) override {
    CFURLRef url =
        CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                static_cast<CFIndex>(std::strlen(path)), false);
    if (!url) return nullptr;
    CGImageSourceRef source = CGImageSourceCreateWithURL(url, nullptr);
    CFRelease(url);
    if (!source) return nullptr;
    CGBitmap* bitmap = new CGBitmap();
    const bool loaded = bitmap->loadFromImageSource(source);
    CFRelease(source);
    if (!loaded) {
      bitmap->forget();
      return nullptr;
    }
    return bitmap;
  }
  IPlatformFont* createFont(const char* name, CCoord size, int32_t style) override {
    CoreTextFont* font = new CoreTextFont(name, size, style);
    if (!font->getFontRef()) {
      font->forget();
      return nullptr;
    }
    return font;
  }
  bool getAllFontFamilies(std::list<std::string>& names) override {
    for (const std::string& n : NSFontManager::sharedFontManager()->availableFontFamilies())
      names.push_back(n);
    return true;
  }
  IPlatformString* createString(const char* utf8String) override {
    return new MacString(utf8String);
  }
  IPlatformTimer* createTimer(IPlatformTimerCallback* callback) override {
    return new MacTimer(callback);
  }
  CNewFileSelector* createFileSelector(CFrame* frame, int32_t style) override {
    // The range is checked before the cast, so an unknown style gives null.
    if (style < CNewFileSelector::kSelectFile || style > CNewFileSelector::kSelectDirectory)
      return nullptr;
    return new CocoaFileSelector(frame, static_cast<CNewFileSelector::Style>(style));
  }
};
} // namespace

void installMacPlatform() {
  static MacFactory factory;
  if (getPlatformFactory() != &factory) setPlatformFactory(&factory);
}

} // namespace qxmgui
