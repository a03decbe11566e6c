// Mac bodies of the editor base: the Mac layer of the toolkit, the plug-in's bundle for
// its bitmaps (held while any editor exists), the tick count and the wait.
#include "AEffGUIEditor.h"

#include "MacSupport.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {
int gEditorCount = 0;

bool isFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The bundle of the loaded library holding this code. In a bundle's layout the library is
// <bundle>/Contents/MacOS/<name> and the bundle is what remains without the last three path
// components; a library that lies loose in a folder (as the native build delivers it) has
// its bundle beside it, named after it: <folder>/<name without extension>.qxm.
CFBundleRef GetPluginBundle() {
  Dl_info info;
  CFBundleRef bundle = nullptr;
  if (dladdr(reinterpret_cast<void*>(&GetPluginBundle), &info) && info.dli_fname) {
    const std::string image = info.dli_fname;
    const std::string macos = parentOf(image), contents = parentOf(macos);
    std::string folder;
    if (macos.size() >= 6 && macos.compare(macos.size() - 6, 6, "/MacOS") == 0 &&
        contents.size() >= 9 && contents.compare(contents.size() - 9, 9, "/Contents") == 0) {
      folder = parentOf(contents);
    } else {
      std::string name = image.substr(image.find_last_of('/') + 1);
      name = name.substr(0, name.find_last_of('.'));
      folder = macos + "/" + name + ".qxm";
    }
    if (!folder.empty() && isFolder(folder)) {
      CFURLRef url = CFURLCreateFromFileSystemRepresentation(
          nullptr, reinterpret_cast<const UInt8*>(folder.c_str()),
          static_cast<CFIndex>(folder.size()), true);
      if (url) {
        bundle = CFBundleCreate(nullptr, url);
        CFRelease(url);
      }
    }
  }
  if (!bundle) std::printf("Could not determine bundle location.\n");
  return bundle;
}
} // namespace

void AEffGUIEditor::platformAttach() {
  qxmgui::installMacPlatform();
  if (gEditorCount++ == 0) qxmgui::gBundleRef = GetPluginBundle();
}

void AEffGUIEditor::platformDetach() {
  if (--gEditorCount == 0 && qxmgui::gBundleRef) {
    CFRelease(qxmgui::gBundleRef);
    qxmgui::gBundleRef = nullptr;
  }
}

uint32_t AEffGUIEditor::getTicks() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void AEffGUIEditor::wait(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void AEffGUIEditor::afterFrameIdle() {}

bool AEffGUIEditor::resizeHostWindows(int32_t, int32_t) { return true; }
