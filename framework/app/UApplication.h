// The application object: one per process. It owns the start-up and shut-down order:
// the platform controller's state, the initializers, the defaults store, the main window
// (createMainWindow), then the message loop; when the loop ends, the windows close, the
// defaults are saved and the store closes, in that reverse order. The default menu bar
// (File and Edit, createMenuBar) becomes the controller's before the loop and is attached
// when the loop starts. Menu command 1002 with "Tag" 7 (Quit) asks canQuit and ends the
// loop; the application is the target of the default menus' commands.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "UKeyCode.h"
#include <atomic>

class UWindow;
class UMenu;
class UMenuItem;
class UMenuBar;
class FNPath;
class FPath;
class FSkinManager;
class FThread;

class UApplication : public CmObject {
public:
  static constexpr int32 kMenuCommand = 1002;
  static constexpr int32 kQuitTag = 7;
  static constexpr int32 kAboutTag = 16;
  // The command line of a second start, handed over by the running instance's frame
  // ("CommandLine").
  static constexpr int32 kCommandLineCommand = 1004;

  // The controller runs in window mode 1 (a hidden frame, top-level document windows).
  explicit UApplication(const char* name = nullptr);
  // The controller's window mode (0, 1 or 3, see UController); in mode 0 with
  // showFrameLater the frame window appears only when the start-up has finished.
  UApplication(int32 mode, const char* name, bool showFrameLater);
  UApplication(const UApplication&) = delete;
  UApplication& operator=(const UApplication&) = delete;
  ~UApplication() override;
  CM_DECLARE_CLASS

  static UApplication* getApplication() { return current_; }
  const FString& getName() const { return name_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  // The application's four-character creator code ("????").
  virtual uint32 getCreatorCode() const { return 0x3F3F3F3F; }
  // A process-wide number an application may keep (-1 until set).
  static void setSlotValue(int32 value);
  static int32 getSlotValue();
  // The version text ("1.0" until set).
  static const char* getVersion();
  static void setVersion(const char* version);
  // The build text ("" until set).
  static const char* getBuild();
  static void setBuild(const char* build);
  // A time-based number that grows with every call: seconds since 1970 times 1000 plus the
  // milliseconds of the tick count, in 64 bits; one more than the last when not greater.
  static int64 nextUniqueTime();

  // The whole run; false when start-up failed (no display, failed initializers).
  virtual bool run();

  // A menu being destroyed: dropped from the command manager's macro menus and passed to the
  // menu forgetter (the window manager's, which drops it from its list) when one is set;
  // false when neither knew it.
  virtual bool forgetMenu(UMenu* menu);
  // Tells the application that the menu goes (the forgetter alone without an application).
  static void menuDestroyed(UMenu* menu);
  // True when a list knew the menu.
  using MenuForgetter = bool (*)(UMenu* menu);
  static void setMenuForgetter(MenuForgetter forgetter);
  // Makes the application's scheme (a UScheme) the default, current and active scheme;
  // true. run then gives it the system colours.
  virtual bool createDefaultScheme();
  // Called by run before the first message: the main window is made and shown here.
  virtual bool finishStartup();
  virtual UWindow* createMainWindow() { return nullptr; }
  virtual bool canQuit() { return true; }
  // Files handed to the application (dropped on the desktop): whether the application
  // opens the file, and opening it (true when a document came). Both false here.
  virtual bool canOpenDocument(FNPath* /*path*/) { return false; }
  virtual bool openDocumentAt(FNPath* /*path*/) { return false; }
  // A path handed over on a command line (a file): openDocumentAt; false for an empty text.
  virtual bool openCommandLineFile(const char* text);
  // The folder of the current project, for hosted components; none here.
  virtual const FPath* getProjectFolder() const { return nullptr; }
  int32 handleMessage(FMessage& message) override;

  // Menus. createMenuBar builds the default File and Edit menus (commands 1 to 15, the
  // application as target) and returns a new bar (the caller holds its reference).
  virtual UMenuBar* createMenuBar();
  // A default command's item: tags 1 to 7 in the File menu, 8 to 15 in the Edit menu, 16
  // in the help menu of the controller's bar; null otherwise.
  virtual UMenuItem* getMenuItem(int32 tag);
  UMenu* getFileMenu() const { return fileMenu_; }
  UMenu* getEditMenu() const { return editMenu_; }
  // A typed key with a character is offered to the controller's bar as a menu shortcut.
  virtual bool handleKey(const UKeyCode& key);
  // As splash nothing here: an application that has a splash makes it here and hands it to
  // setSplash. Otherwise an alert shows the application's name.
  virtual void showAbout(bool splash);
  // A text of the start-up's progress (a step, a component being listed): an about box
  // shown as splash shows "Initializing: " and the text (the "Startup Status" message)
  // and paints at once; nothing without one.
  virtual void showStartupStatus(const char* text);
  // The splash goes: a modal dialog is closed and released, another window closed.
  virtual void closeSplash();
  UWindow* getSplash() const { return splash_; }
  // How long the start-up waits with a splash shown (8000 ms until set); a held mouse
  // button or modifier key ends the wait early.
  static void setSplashWaitTime(int32 milliseconds);
  static int32 getSplashWaitTime();
  // Runs the pre-initializers by priority (before the initializers); their result.
  virtual bool runPreInitializers();
  // Closes every window on the desktop, front to back; false when one refused.
  static bool closeAllWindows();

  bool isQuit() const { return quit_; }

  // Skins. The background loader's state.
  enum SkinState : int32 {
    kSkinNotStarted = -2,
    kSkinFailed = -1,
    kSkinLoaded = 0,
    kSkinLoading = 1
  };
  // Loads the skin file into the UI wizard's description: false for a missing file, a file
  // the skin manager (when one is set) does not take for this application's or does not
  // know among its packs (once it knows any), or one that does not parse (told in an alert
  // with showErrors). A loaded skin selects the colour
  // theme of its "Skin-Name"; when mayRememberSkin, the skin manager is told and the path
  // is kept as "LastSkinfile" in the defaults group "UApplication".
  bool loadSkinFile(FNPath* path, bool showErrors);
  // The remembered skin, else the skin manager's current path, else its first pack;
  // whether one was loaded.
  bool loadLastSkin(bool showErrors);
  virtual bool mayRememberSkin() { return true; }
  // loadLastSkin in a thread of its own; finishStartup waits for it, and a failed load
  // asks the program to quit.
  void startSkinLoading();
  int32 getSkinState() const { return skinState_.load(); }
  // The skin manager the skins are checked and listed by (one reference held; null lets it
  // go).
  void setSkinManager(FSkinManager* manager);
  FSkinManager* getSkinManager() const { return skinManager_; }

protected:
  // The steps of run, for applications that note them.
  virtual void onStep(const char* /*step*/) {}
  // An application that builds a menu bar of its own names its File menu.
  void setFileMenu(UMenu* menu) { fileMenu_ = menu; }
  // The splash of the start-up (takes over the caller's reference; a splash there before is
  // closed first).
  void setSplash(UWindow* splash);

  // Returns once the splash wait has passed since start (milliseconds of the tick count) or
  // a mouse button or a modifier key is held; at once without splash. No message is
  // handled meanwhile.
  void waitWithSplash(uint32 start);

private:
  static UApplication* current_;
  FString name_;
  bool quit_ = false;
  UMenu* fileMenu_ = nullptr;
  UMenu* editMenu_ = nullptr;
  UWindow* splash_ = nullptr;
  std::atomic<int32> skinState_{kSkinNotStarted};
  FThread* skinThread_ = nullptr;
  // Whether the skin manager lets a skin of the path load: without a manager, while it
  // knows no pack, or when it holds a pack of an equal path.
  bool knowsSkin(FPath* path) const;
  FSkinManager* skinManager_ = nullptr;
};
