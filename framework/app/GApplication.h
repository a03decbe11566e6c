// The document application: an application that opens and saves documents (GDocument) as
// object archives, serves the File and Edit commands of the default menu bar, keeps a list
// of recently used documents shown in menus, runs a configurable start-up action, keeps its
// settings in the defaults group "GApplication" and owns the preference manager. A program
// derives from it and makes its documents (newDocument, getFrontDocument, the documents'
// own content).
//
// The File and Edit items of the menu bar are bound to the command manager's commands of
// the same category and name; firing one (its menu item, its key command, or
// GCommandManager::performCommand) reaches the application as the action message 2000
// (perform) or 2001 (query) with the object attribute "Action". Items that still carry the
// application as target send the menu command 1002 with their "Tag" (1 New ... 7 Quit,
// 8 Undo ... 15 Select None, kPreferencesTag, kKeyCommandsTag) and the query 1003; both
// ways end in performCommand. Keys the menu bar does not take go to the command manager's
// key commands, and fired commands are counted in the usage profile. User-interface thread
// only.
#pragma once
#include "CmTArray.h"
#include "UApplication.h"
#include "UsageProfile.h"

class FFileType;
class GActionProcessor;
class GActionProcessorBase;
class UMenuBar;
class UMenuItem;
class FNPath;
class GDocument;
class GPreferenceManager;
class FDefaultPool;
class GRecentDocumentPaths;
class UModalDialog;
class UValue;
class UsageProfileList;

class GApplication : public UApplication {
public:
  static constexpr const char* kDefaultsGroup = "GApplication";
  // Where builds before the auto-savers kept the recent list in the group; read once.
  static constexpr const char* kRecentKey = "Recent Documents";
  static constexpr int32 kPreferencesTag = 17;
  static constexpr int32 kKeyCommandsTag = 18;
  static constexpr int32 kRecentMenuFlag = 0x100;
  // Start-up actions (the stored index; plus 1 in controller mode 1).
  enum StartupAction : int32 {
    kDoNothing = 0,
    kOpenLast = 1,
    kOpenDefaultTemplate = 2,
    kShowOpenDialog = 3,
    kShowTemplateDialog = 4
  };

  // mode is the controller's (0 frame with a multiple-document client, 1 top-level document
  // windows, 3 embedded).
  explicit GApplication(int32 mode = 0, const char* name = nullptr, bool showFrameLater = false);
  ~GApplication() override;
  CM_DECLARE_CLASS

  static GApplication* getDocumentApplication() { return current_; }
  int32 getMode() const { return mode_; }

  bool finishStartup() override;
  UMenuBar* createMenuBar() override;
  int32 handleMessage(FMessage& message) override;
  // The menu bar's shortcuts first, then the command manager's key commands.
  bool handleKey(const UKeyCode& key) override;

  // Commands.
  // Gives the command manager the default key commands of the File, Edit and Navigate
  // commands (a program calls it when it wants them).
  static void registerDefaultKeyCommands();
  // An item for the command (category, name) inserted into the menu at the index.
  UMenuItem* insertCommandItem(UMenu* menu, const char* category, const char* name,
                               const char* title, int32 index, int32 tag = 0);
  // The menu's item with the tag bound to the command; null when the menu has none.
  UMenuItem* bindMenuItem(UMenu* menu, int32 tag, const char* category, const char* name);
  // Makes the command (made when missing) the item's target; the item shows the command's
  // first key command and may be hidden only when the command can be switched off.
  void bindItemToCommand(UMenuItem* item, const char* category, const char* name,
                         const char* description = nullptr);
  // A menu being destroyed: dropped from the recent-documents menus, else passed on as any
  // application does (the command manager's menus, the window manager's).
  bool forgetMenu(UMenu* menu) override;

  // Documents.
  // Opens the path when its type is one the application opens; true when a document came.
  bool openDocumentAt(FNPath* path);
  bool canOpenDocument(FNPath* path);
  virtual GDocument* newDocument(CmObject* /*context*/) { return nullptr; }
  // Without a path the open selector asks for one (a chosen file that cannot be read as a
  // document is told to the user). Unless fresh, a document already open under an equal
  // path is answered. The document read is kept in the list of open
  // documents (one reference held there); no reference for the caller.
  virtual GDocument* openDocument(FNPath* path, bool fresh);
  // Writes the document to the path (or its own path); false when there is neither or
  // the file could not be written whole (the previous file then stays as it was).
  [[nodiscard]] virtual bool saveDocument(GDocument* document, FNPath* path);
  virtual GDocument* getFrontDocument() { return nullptr; }
  // The document is forgotten (its window closed it).
  void removeDocument(GDocument* document);
  int32 countDocuments() const { return documents_.count(); }
  GDocument* getDocument(int32 index) const { return documents_.at(index); }
  virtual void collectDocumentFileTypes(bool forOpening, CmTArray<const FFileType*>& types);
  virtual const FFileType& getDocumentFileType();
  // Called after a document was read and before it is kept.
  virtual void documentOpened(GDocument* /*document*/) {}

  // The command of (category, name): query answers 1 when it applies, -1 when it does not,
  // 0 when it is unknown; perform does it.
  virtual int32 performCommand(const char* category, const char* name, bool query);

  // Action processors. The default processor is the application's own; a window may put
  // an override in its place; the current one is the processor whose undo and redo the
  // Edit menu serves ("Edit"/"Undo", "Edit"/"Redo", "Edit"/"History").
  GActionProcessor* getDefaultActionProcessor() const { return defaultProcessor_; }
  // The override, else the default processor.
  GActionProcessorBase* getActionProcessor() const;
  GActionProcessorBase* getCurrentProcessor() const { return currentProcessor_; }
  // Stores the override; the current processor follows when one is given or when the old
  // override was current (null: back to the default).
  void setOverrideProcessor(GActionProcessorBase* processor);
  // null: the override, else the default. A change refreshes the edit menus.
  void setCurrentProcessor(GActionProcessorBase* processor);
  void setActiveActionProcessor(GActionProcessorBase* processor) { setCurrentProcessor(processor); }
  // A processor being destroyed: forgotten wherever the application keeps it.
  void forgetActionProcessor(GActionProcessorBase* processor);
  // Gives the Undo and Redo items of the menu bars the titles and states of the current
  // processor's next actions ("UpdateEditMenus").
  void updateEditMenus();
  // The same for one bar and processor; at most the two items are changed.
  static void updateEditMenus(UMenuBar* bar, GActionProcessorBase* processor);

  // Recent documents.
  // Only after a successful start-up (finishStartup fails without the list).
  GRecentDocumentPaths& getRecentDocuments() { return *recent_; }
  // The recent list saves its whole state with the store (an auto-saver). The start-up's
  // "GApplication" initializer adds it, and so does every run of the application before
  // its initializers (an earlier application of the process may have used them up).
  void addAutoSavers(FDefaultPool& pool);
  bool runPreInitializers() override;
  UMenu* addRecentDocumentsMenu(const char* title);
  void addRecentDocument(const FNPath* path);
  // null: every recent-documents menu.
  void updateRecentDocumentsMenus(UMenu* menu);

  // Settings.
  // While on, the application is an idle receiver of the controller (no saving happens
  // here; a program saves on the idle message).
  void setAutoSave(bool on);
  bool isAutoSave() const { return autoSave_; }
  int32 getAutoSaveInterval() const { return autoSaveInterval_; }
  void setAutoSaveInterval(int32 ms) { autoSaveInterval_ = ms; }
  int32 getAutoSaveFiles() const { return autoSaveFiles_; }
  void setAutoSaveFiles(int32 n) { autoSaveFiles_ = n; }
  int32 getStartupAction() const { return startupAction_; }
  void setStartupAction(int32 action) { startupAction_ = action; }
  void setUsageProfiling(bool on);
  bool isUsageProfiling() const;
  UsageProfileList& getUsageProfiles() { return usage_; }
  // The defaults group "GApplication" and the recent list written into the store.
  void storeSettings();

  // Preferences (GApplicationPreferences.cpp). The bits choose the general preferences
  // added to the preference manager.
  enum PreferenceFlags : uint32 {
    kKnobModePref = 0x1,
    kShowTipsPref = 0x2,
    kMaxUndoPref = 0x4,
    kAutoSavePref = 0x8,
    kBackupFilesPref = 0x10,
    kStartupPref = 0x20,
    kDragDelayPref = 0x40,
    kSliderModePref = 0x80,
    kUsageProfilePref = 0x100
  };
  void registerPreferences(uint32 flags);
  // The preferences' callback: phase 0 sets the value from the setting, phase 1 takes the
  // setting from the value; the value's tag tells which setting.
  static void preferenceChanged(UValue* value, int32 phase);
  // The maximum undo count of the action processors (-1: unlimited).
  static int32 getMaxUndoCount();
  static void setMaxUndoCount(int32 count);
  // Hands the usage report to the mail program: recipient, subject, attached file (native
  // path); true when it was handed over.
  using UsageReportSender = bool (*)(const char* recipient, const char* subject,
                                     const char* attachment);
  static void setUsageReportSender(UsageReportSender sender);
  // Makes the start-up dialog for the application (the lists' library sets it at start-up;
  // one reference for the caller, null when it cannot be made).
  using StartupDialogMaker = UModalDialog* (*)(GApplication* application);
  static void setStartupDialogMaker(StartupDialogMaker maker);
  // Whether the start-up dialog is open now.
  bool isStartupDialogShown() const { return startupDialogShown_; }
  // Only on the user's request. False when nothing was sent (too few actions, no report
  // address set, no mail program); the profile is then kept.
  bool sendUsageProfile();
  // The knob mode preference changed.
  virtual void knobModeChanged() {}
  // The native path of the settings file of the name beside the defaults file.
  static FString settingsFilePath(const char* name);

  // An object held with one reference (null lets the old one go).
  void setDocumentTemplate(CmObject* object);
  CmObject* getDocumentTemplate() const { return documentTemplate_; }

  // The preference editor, open on the entry with the path text (empty: the last one).
  void openPreferences(const char* focusPath = nullptr);
  GPreferenceManager* getPreferenceManager() const { return preferences_; }

protected:
  // A document made by the program (newDocument) joins the list of open documents, which
  // takes a reference; false when it cannot be kept.
  [[nodiscard]] bool keepDocument(GDocument* document);
  // The start-up dialog of documents (recent documents, open, new): made by the dialog
  // maker and run modally, once at a time; nothing without a maker.
  virtual void showStartupDialog();
  // A message for the user (the alert with an OK button).
  virtual void showAlert(const char* text);
  // Asks for a path with the file selector; null when nothing was chosen. The caller gets
  // one reference.
  virtual FNPath* askForPath(bool save, const char* title, FNPath* start);
  // One of the File, Edit or Preferences items of the default menus, by its tag.
  static bool commandOfTag(int32 tag, const char*& category, const char*& name);

private:
  static GApplication* current_;
  int32 mode_ = 0;
  CmTArray<GDocument*> documents_;
  CmTArray<UMenu*> recentMenus_;
  GRecentDocumentPaths* recent_ = nullptr;
  bool startupDialogShown_ = false;
  GPreferenceManager* preferences_ = nullptr;
  // A member, so that making it cannot fail.
  UsageProfileList usage_;
  bool autoSave_ = false;
  int32 autoSaveInterval_ = 600000;
  int32 autoSaveFiles_ = 1;
  int32 startupAction_ = 0;
  CmObject* documentTemplate_ = nullptr;
  GActionProcessor* defaultProcessor_ = nullptr;
  GActionProcessorBase* overrideProcessor_ = nullptr;
  GActionProcessorBase* currentProcessor_ = nullptr;
};
