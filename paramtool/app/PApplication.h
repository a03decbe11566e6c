// Plexcart's application object: a single-window document application for parameter-
// structure documents. It owns the open document's path, the document model and the console
// that shows the model's warnings; it builds the menu bar, enables and executes every
// command, extracts skeleton documents from plug-in libraries (through the probe program,
// never inside this process), embeds documents into libraries and removes them, and hands
// the open document to the chosen XML editor. At most one document is open; everything runs
// on the user-interface thread.
#pragma once
#include "PParamProbe.h"
#include "UApplication.h"

class AppWindow;
class PController;
class FFileType;
class FStream;
class QXMParamStructure;
class UConsole;
class UIconDict;

class PApplication : public UApplication {
public:
  // Commands: the "Tag" of the menu messages 1002 (execute) and 1003 (enabled?).
  enum Command : int32 {
    kOpenCommand = 2,
    kCloseCommand = 3,
    kQuitCommand = 7,
    kAboutCommand = 16,
    kRefreshCommand = 1000,
    kExtractCommand = 1001,
    kEmbedCommand = 1002,
    kRemoveCommand = 1003,
    kCloseAndDeleteCommand = 1004,
    kSelectEditorCommand = 1005
  };
  // The second argument of openDocument: a dropped path is opened as a document only; a
  // plug-in library dropped on the window is never loaded.
  static constexpr int32 kDropped = 0x1;

  PApplication();
  PApplication(const PApplication&) = delete;
  PApplication& operator=(const PApplication&) = delete;
  ~PApplication() override;
  // The application's class is UApplication's; the type test knows "PApplication" too.
  const char* getClassName() const override { return "PApplication"; }
  bool isA(const char* className) const override;
  bool isTypeOf(const char* className) const override;
  // There is one application object: it is not copied.
  CmObject* clone() const override { return nullptr; }

  static PApplication* get();

  int32 handleMessage(FMessage& message) override;
  // Makes the main window, centres and shows it, then the framework's finish (which
  // opens a document named on the command line).
  bool finishStartup() override;
  UMenuBar* createMenuBar() override;
  void showAbout(bool splash) override;
  // Files the desktop hands over (dropped outside the window) open as dropped documents;
  // a path on the command line opens as a chosen file.
  bool canOpenDocument(FNPath* path) override;
  bool openDocumentAt(FNPath* path) override { return openDocument(path, kDropped); }
  bool openCommandLineFile(const char* text) override;

  // The document workflow.
  // Without a path the user picks a file. A plug-in library goes to extractParameters;
  // anything else is read into the model and shown. True when a document was opened or
  // handed to the extraction.
  bool openDocument(FNPath* path, int32 flags = 0);
  void closeDocument();
  // Reads the open document again from its file.
  void refresh();
  // Asks, then moves the document's file to the recycle bin and closes it; a file that
  // could not be moved is reported and the document stays open.
  void closeAndDelete();
  void embedOrRemoveStructure(bool remove);
  void selectXmlEditor();
  // Starts the chosen XML editor (or the system's handler) on the open document.
  void editDocument();

  // Extraction. Without a path the user picks a plug-in library. The library's document
  // beside it opens when it exists; otherwise the skeleton is written and opened.
  void extractParameters(FNPath* pluginPath, bool mayProbe = true);
  // Writes the skeleton document of the library to the output path (or the library's
  // embedded document, when the user takes it); true when one was written completely.
  // Without mayProbe the library is never loaded.
  bool writeParameterSkeleton(FNPath* pluginPath, FNPath* outputPath, bool mayProbe = true);

  // Whether the command is enabled now; false for a command this application does not know.
  bool isCommandEnabled(int32 command) const;

  FNPath* getDocumentPath() const { return documentPath_; }
  // Keeps a copy of the path; null clears it.
  void setDocumentPath(FNPath* path);
  QXMParamStructure* getModel() const { return model_; }
  UConsole* getConsole() const { return console_; }
  AppWindow* getMainWindow() const { return mainWindow_; }
  // The main window tells that it goes.
  void mainWindowClosed(AppWindow* window);
  PParamProbe& getProbe() { return probe_; }
  // What the probe answered last (kComplete before any probe).
  PParamProbe::Outcome getLastProbeOutcome() const { return lastProbe_; }
  // Why the last probe of the plug-in failed, for the user; empty when it did not.
  FString probeFailureReason(FNPath* plugin) const;
  // Milliseconds a probe runs before its progress window shows.
  static constexpr int32 kProgressDelay = 400;
  PController* getController() const { return controller_; }

  // The file types of the workflow.
  static const FFileType& getPlugInFileType();
  static const FFileType& getEditorFileType();
  // The About text.
  static const char* aboutText();
  // Whether the platform's plug-ins are PE images (Windows).
  static bool loadsPeLibraries();

  // One line of a menu: its English title, its command (0 a separator, kPlugInSubmenu the
  // plug-in submenu) and the character that with Ctrl is its key (0: none).
  struct MenuLine {
    const char* title;
    int32 command;
    char key;
  };
  static constexpr int32 kPlugInSubmenu = -1;
  static const MenuLine kPlugInMenuLines[3];
  // The platform's File menu and whether its bar has the Help menu.
  static const MenuLine* fileMenuLines(int32& count);
  static bool hasHelpMenu();
  // The document a path on this start's command line names (empty: none).
  static FString startupDocumentText();
  // Mac: the document the system handed to this start (the program's first argument).
  static void setStartupDocument(const char* nativePath);

private:
  // Runs the probe with a progress window (and its Cancel) once it takes a while.
  PParamProbe::Outcome probeWithProgress(FNPath* plugin, std::vector<PParamProbe::Parameter>& out);
  // A modal file selector of one type or of the open-file type list; the chosen path with
  // one reference, or null.
  FNPath* selectFile(const char* title, const FFileType* type);
  FNPath* selectDocumentFile(const char* title);
  // Reads the file into the model and shows it; never extracts.
  bool loadDocument(FNPath* path);
  // The window's views and its controller go.
  void releaseController();
  static const char* editorExtension();
  // Writes the library's embedded document to the stream when there is one and the user
  // takes it.
  bool useEmbeddedStructure(FNPath* pluginPath, FStream* stream);
  void retitle(const char* documentName);

  FNPath* documentPath_ = nullptr;
  QXMParamStructure* model_ = nullptr;
  UConsole* console_ = nullptr;
  UIconDict* icons_ = nullptr;
  AppWindow* mainWindow_ = nullptr;
  PController* controller_ = nullptr;
  PParamProbe probe_;
  PParamProbe::Outcome lastProbe_ = PParamProbe::kComplete;
};

// The tool's main routine: makes the application, runs it and lets it go; 0.
int32 RunApplication();
