// Mac bodies of the shell services: revealing goes to the Finder; volume news come from a
// Disk Arbitration session that lives while the file system has listeners. Its callbacks
// may come on another thread, so each volume change is posted to a main-thread receiver,
// which tells the listeners through notifyVolumeChange.
#include "DiskArbitration/DiskArbitration.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNApplicationPath.h"
#include "FNFileSystem.h"
#include <new>

namespace {
// Takes the posted volume changes on the main thread.
class VolumeReceiver : public CmObject {
public:
  CmObject* clone() const override { return nullptr; }
  int32 handleMessage(FMessage& message) override {
    CmObject* root = message.getObject("kRootPath");
    FNFileSystem::global().notifyVolumeChange(
        static_cast<int32>(message.getId()),
        root && root->isTypeOf("FNPath") ? static_cast<FPath*>(root) : nullptr);
    return 1;
  }
};

DASessionRef gSession = nullptr;
VolumeReceiver* gReceiver = nullptr;

void post(DADiskRef disk, int32 messageId) {
  FMessage* message = new (std::nothrow) FMessage(static_cast<uint32>(messageId));
  if (!message || !gReceiver) {
    if (message) message->dropReference();
    return;
  }
  if (CFDictionaryRef description = DADiskCopyDescription(disk)) {
    CFURLRef url =
        static_cast<CFURLRef>(CFDictionaryGetValue(description, kDADiskDescriptionVolumePathKey));
    UInt8 text[FNPath::kNativeBufferSize] = {};
    // A volume whose folder does not fit a native path is still reported, without a root.
    if (url && CFURLGetFileSystemRepresentation(url, true, text, sizeof text)) {
      FNPath* root = new (std::nothrow) FNPath(reinterpret_cast<const char*>(text), FPath::kFolder);
      if (root) message->setObject("kRootPath", root, true);
    }
    CFRelease(description);
  }
  gMessenger->post(gReceiver, message, false);
}

void appeared(DADiskRef disk, void*) { post(disk, FNFileSystem::kVolumeArrived); }
void disappeared(DADiskRef disk, void*) { post(disk, FNFileSystem::kVolumeRemoved); }
} // namespace

bool FNFileSystem::openDeviceWindow() {
  if (gSession) return true;
  gReceiver = new (std::nothrow) VolumeReceiver;
  gSession = gReceiver ? DASessionCreate(nullptr) : nullptr;
  if (!gSession) {
    if (gReceiver) gReceiver->dropReference();
    gReceiver = nullptr;
    return false;
  }
  DARegisterDiskAppearedCallback(gSession, nullptr, appeared, nullptr);
  DARegisterDiskDisappearedCallback(gSession, nullptr, disappeared, nullptr);
  DASessionScheduleWithRunLoop(gSession, CFRunLoopGetMain(), kCFRunLoopDefaultMode);
  return true;
}

void FNFileSystem::closeDeviceWindow() {
  if (!gSession) return;
  DASessionUnscheduleFromRunLoop(gSession, CFRunLoopGetMain(), kCFRunLoopDefaultMode);
  DASessionRelease(gSession);
  gSession = nullptr;
  // Changes still queued for the receiver are dropped with it.
  gMessenger->cancelMessages(gReceiver);
  gReceiver->dropReference();
  gReceiver = nullptr;
}

bool FNFileSystem::revealNative(FNPath* path, bool) { return ShellRevealFile(*path); }
