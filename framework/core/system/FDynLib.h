// The framework's handle on one loaded native library: load by name, look up an exported
// symbol, unload. The object does not unload by itself when it ends: its owner unloads
// first. On the Mac a library is a bundle (CFBundle), whose code is unloaded only when no one
// else holds the bundle, or a plain image found in the application's folders. Used on the
// thread that owns it.
#pragma once
#include "CmTypes.h"

class FDynLib {
public:
  static constexpr int32 kNameBufferSize = 2048;

  FDynLib() = default;
  FDynLib(const FDynLib&) = delete;
  FDynLib& operator=(const FDynLib&) = delete;

  // Loads the library; with appendExtension the platform's library extension is added
  // (on Windows ".dll", unless the name ends in ".opt"). A name that does not fit the
  // working buffer loads nothing. True when the library is loaded.
  bool load(const char* name, bool appendExtension);
  // The exported symbol, or null when nothing is loaded or the symbol is missing.
  void* getSymbol(const char* name) const;
  // Frees a loaded library once.
  void unload();

  bool isLoaded() const { return loaded_; }
  void* getHandle() const { return handle_; }
  // The Mac: whether the handle is a bundle (else an image).
  bool isBundle() const { return bundle_; }

  // The Mac looks for a plain library (not a bundle) in two folders: the application's
  // code folder ("MacOS") and its folder of the Application Support folder. The
  // application layer tells them once its controller exists (empty: not searched).
  static void setImageFolders(const char* applicationFolder, const char* supportFolder);

  // The file name load tries: name, with extension appended when asked and the name does
  // not end in skipExtension (compared without regard to case). False when it does not
  // fit out.
  static bool makeFileName(const char* name, bool appendExtension, const char* extension,
                           const char* skipExtension, char* out, int32 outSize);

private:
  // Platform bodies.
  void* openNative(const char* name, bool appendExtension);
  void* symbolNative(const char* name) const;
  void closeNative();

  bool loaded_ = false;
  void* handle_ = nullptr;
  bool bundle_ = false;
};

// What a library host object answers to a second load while it holds one: the platform's
// failure code on Windows, 4 on the Mac.
extern const tresult kLibraryAlreadyHeld;
