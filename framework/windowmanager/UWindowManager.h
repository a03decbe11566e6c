// The process-wide window manager: the window factories, the named window layouts (a global
// set kept with the user's settings and a project set), and the numbered workspaces of which
// one is active. Switching workspaces captures the arrangement into the workspace being left
// (unless it is locked) and restores the chosen one. Once enabled it answers the
// "Workspaces" and "Window Layout" commands and fills the "Workspaces" menus, and its layouts
// are read after the defaults and stored before them ("Window Layouts", entry "Layouts").
// User-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "CmObject.h"

class FAttributes;
class FStream;
class UMenu;
class UWindow;
class UWindowFactory;
class UWindowLayout;

class UWindowManager : public CmObject {
public:
  // Flags.
  static constexpr uint16 kRestoring = 0x01;
  static constexpr uint16 kModified = 0x02;
  static constexpr uint16 kRecordScreenSize = 0x04;
  static constexpr uint16 kWorkspacesShown = 0x08;
  static constexpr uint16 kUseLayoutIDs = 0x10;
  static constexpr uint16 kUseProjectLayouts = 0x20;
  static constexpr uint16 kAutoInstantiate = 0x40;
  // The flags the stored forms carry.
  static constexpr uint16 kStoredFlags = 0x70;

  // Menu command ids.
  static constexpr int32 kNewLayoutCommand = 2;
  static constexpr int32 kOrganizeCommand = 3;
  static constexpr int32 kFirstLayoutCommand = 4;
  static constexpr int32 kLastLayoutCommand = 1003;
  static constexpr int32 kRecaptureCommand = 1024;
  static constexpr int32 kNewWorkspaceCommand = 1025;
  static constexpr int32 kFirstWorkspaceCommand = 1026;
  static constexpr int32 kLastWorkspaceCommand = 2025;
  static constexpr int32 kMoreCommand = 2046;
  static constexpr int32 kLockCommand = 2048;

  static constexpr const char* kSettingsName = "Window Layouts";
  static constexpr const char* kSettingsEntry = "Layouts";

  UWindowManager();
  UWindowManager(const UWindowManager& other);
  UWindowManager& operator=(const UWindowManager&) = delete;
  ~UWindowManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  // The one manager of the process, made on the first call (null when it cannot be made).
  static UWindowManager* instance();
  // The manager when it exists, without making it.
  static UWindowManager* peek();
  // Ends the process-wide manager and its user interface (at shut-down, and between runs).
  static void releaseInstance();
  // Turns the user interface on once: commands, keys, menus and the storage hooks.
  static void enable();
  static bool isEnabled();

  // Factories.
  void addFactory(UWindowFactory* factory);
  bool removeFactory(UWindowFactory* factory);
  UWindowFactory* findFactoryById(const char* id) const;
  UWindowFactory* findFactoryForWindow(UWindow* window) const;
  int32 countFactories() const { return factories_.count(); }

  // Flags.
  uint16 getFlags() const { return flags_; }
  void setModified() { flags_ |= kModified; }
  void clearModified() { flags_ &= ~kModified; }
  bool isModified() const { return (flags_ & kModified) != 0; }
  void setRecordScreenSize() { flags_ |= kRecordScreenSize; }
  bool isRecordScreenSize() const { return (flags_ & kRecordScreenSize) != 0; }
  // The controller learns of it too: windows brought to the front meanwhile leave the
  // focus where it is.
  void setRestoring(bool on);
  bool isRestoring() const { return (flags_ & kRestoring) != 0; }
  int16 getStoredIndex() const { return storedIndex_; }
  int32 getCaptureContext() const { return captureContext_; }

  // Layouts of the current list (the project's while useProjectLayouts is set).
  CmLinkedList& getCurrentLayoutsList();
  const CmLinkedList& getCurrentLayoutsList() const;
  CmLinkedList& getGlobalLayouts() { return layouts_; }
  CmLinkedList& getProjectLayouts() { return projectLayouts_; }
  int32 newLayout(bool ask);
  bool recaptureLayout();
  bool restoreLayout(int32 position);
  bool removeLayout(int32 position);
  bool renameLayout(int32 position, const char* name);
  bool setLayoutID(int32 position, int32 id);
  bool toggleLayoutLock(int32 position);
  void setCurrentLayout(UWindowLayout* layout);
  int32 countLayouts() const { return getCurrentLayoutsList().count(); }
  UWindowLayout* getLayout(int32 position) const;
  int32 indexOfLayout(const UWindowLayout* layout) const;
  const char* getLayoutName(int32 position) const;
  int32 getLayoutID(int32 position) const;
  bool isCurrentLayout(int32 position) const;
  int32 getCurrentLayoutIndex() const;
  UWindowLayout* getCurrentLayout() const { return currentLayout_; }

  // Workspaces.
  int32 newWorkspace(bool ask);
  bool activateWorkspace(int32 position);
  bool toggleWorkspaceLock(int32 position);
  bool removeWorkspace(int32 position);
  bool renameWorkspace(int32 position, const char* name);
  bool setWorkspaceID(int32 position, int32 id);
  bool layoutToWorkspace(int32 position);
  bool workspaceToLayout(int32 position);
  int32 countWorkspaces() const { return workspaces_.count(); }
  UWindowLayout* getWorkspace(int32 position) const;
  int32 getActiveWorkspaceIndex() const;
  UWindowLayout* getActiveWorkspace() const { return activeWorkspace_; }
  const char* getWorkspaceName(int32 position) const;
  int32 getWorkspaceID(int32 position) const;
  int32 indexOfID(int32 id, bool inWorkspaces) const;

  // Options.
  void setUseLayoutIDs(bool on);
  void setUseProjectLayouts(bool on);
  void setAutoInstantiate(bool on) { setFlag(kAutoInstantiate, on); }
  void showWorkspaces();
  void hideWorkspaces();

  // The project's part.
  bool storeWorkspaces(FAttributes& attributes) const;
  bool restoreWorkspaces(FAttributes& attributes);
  void resetWorkspaces(const CmLinkedList* layouts);

  // Helpers for the application.
  UWindowLayout* captureNewLayout(int32 context);
  bool restoreLayoutFor(UWindow* window, int32 context, CmObject* layout);
  bool applyLayout(int32 context, CmObject* layout);
  UWindowLayout* readLayoutFromStream(FStream& stream);

  // Menus.
  UMenu* createWorkspacesMenu();
  void fillWorkspacesMenu(UMenu* menu);
  void updateMenus();
  void forgetMenu(CmObject* menu);
  int32 countMenus() const { return menus_.count(); }
  // The window menu's title as updateMenus sets it.
  void getWindowMenuTitle(FString& out) const;
  // Opens the organiser panel, or brings the open one to the front.
  void organize();

  // The new-layout dialog: asked for a layout with a title, it may rename the layout; false
  // when cancelled. UNewLayoutDialog::ask unless replaced; null shows no dialog.
  using NameDialog = bool (*)(UWindowLayout* layout, const char* title);
  static void setNameDialog(NameDialog dialog);

  int32 handleMessage(FMessage& message) override;

  // Stored forms.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  bool writeTo(FArchive& archive) const override;
  bool readFrom(FArchive& archive) override;
  bool write(FStream& stream) const;
  [[nodiscard]] bool read(FStream& stream);
  // A layouts list in the binary form.
  static bool writeLayouts(FStream& stream, const CmLinkedList& layouts);
  [[nodiscard]] static bool readLayouts(FStream& stream, CmLinkedList& layouts);

  // The settings file.
  [[nodiscard]] bool saveLayoutsFile() const;
  [[nodiscard]] bool loadLayoutsFile();

private:
  void setFlag(uint16 flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  bool showNameDialog(UWindowLayout* layout, const char* title);
  void dropCurrentLayout();
  void replaceWorkspace(UWindowLayout* old, UWindowLayout* replacement);
  void performMenuCommand(int32 tag);
  int32 performAction(const FString& category, const FString& name);

  uint16 flags_ = kAutoInstantiate;
  int16 storedIndex_ = -1;
  CmLinkedList layouts_;
  CmLinkedList workspaces_;
  CmLinkedList projectLayouts_;
  UWindowLayout* activeWorkspace_ = nullptr;
  UWindowLayout* currentLayout_ = nullptr;
  CmLinkedList factories_;
  CmLinkedList menus_;
  int32 captureContext_ = 0;
};

// The start-up default of the window manager panel's "Keep Open" setting (1), stored only
// where the "Window Manager" group holds none; always true so that start-up goes on.
bool initWindowManagerDefaults();
