// The UI wizard turns a UI description into live views. It owns the application's
// description (skin files, resources and description texts are loaded and merged into it)
// and builds a template's view tree against a controller: every node of the template is
// walked in document order, layout nodes (frames, rows, columns, separated panes) become
// row/column and separator views, structural nodes (variants, controllers, loops, "set")
// steer the walk, and each view node becomes the view or control of its type, bound to the
// controller's value of its name (UIViewBuilder.cpp). One global wizard, made on first use;
// a component may have a wizard of its own. The wizard whose description the skin-level
// services use is the current wizard. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "UITemplateLogic.h"

class FFileSystem;
class FFrameNode;
class FPath;
class FSeparatorViewNode;
class FStream;
class FTagNode;
class FTemplateNode;
class FViewNode;
class IController;
class UIDescription;
class UWindow;
class URect;
class UResource;
class UValue;
class UView;
class UWindow;

// The maker of the view of a node type whose classes live in a library above the screen
// (links, tables): that library installs it at start-up. It gets the node, its rectangle,
// the controller's value of the node's name (or null), the controller and the description,
// and answers a new view (one reference for the caller) or null.
using UINodeViewMaker = UView* (*)(FViewNode* node, const URect& rect, UValue* value,
                                   IController* controller, UIDescription* description);

// The root of a template built without a target view is the window manager's base view,
// a class above the skins: that library installs these at start-up. `make` answers a new
// root (one reference) with the rectangle, title and name; `setWindowStyle` gives a root the
// window style and size limits its window takes; `setController` attaches (or, with null,
// detaches) the controller a root passes messages on to. The last two leave other views
// alone. Without the hooks a root is a plain view and takes none of these.
struct UITemplateRootHooks {
  UView* (*make)(const URect& rect, const char* title, const char* name) = nullptr;
  void (*setWindowStyle)(UView* root, uint32 style, const URect& sizeLimits) = nullptr;
  void (*setController)(UView* root, IController* controller) = nullptr;
  // Puts a root into a shown top-level window of the kind (1 a document window, 2 a panel)
  // that takes the root's style, size limits and controller, its window state stored under
  // the state name. The window, or null when the root is no base view or got no window.
  UWindow* (*windowize)(UView* root, int32 kind, const char* stateName) = nullptr;
};

class UIWizard : public CmObject, public UITemplateLogic {
public:
  // Includes nest at most this deep below the main file.
  static constexpr int32 kMaxIncludeDepth = 3;

  UIWizard();
  UIWizard(const UIWizard&) = delete;
  UIWizard& operator=(const UIWizard&) = delete;
  ~UIWizard() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  // "ReloadDescription" reloads the description (answered 1); any other message 0.
  int32 handleMessage(FMessage& message) override;

  // The global wizard, made on first use (null only without memory).
  static UIWizard* instance();
  // The global wizard when it has been made, without making it.
  static UIWizard* peekInstance();
  static UIWizard* getCurrent();
  // Answers the wizard that was current before.
  static UIWizard* setCurrent(UIWizard* wizard);

  // The description; an empty one is made when there is none (null only without memory).
  UIDescription* getDescription();
  UIDescription* peekDescription() const { return description_; }
  // Releases the old description and holds the new one; loads its presets into the preset
  // pool, runs its "onLoad" script and loads its cursors.
  void setDescription(UIDescription* description);
  // Parses the text and merges it into the description (or makes it the description).
  // False when the text does not parse; nothing changes then.
  bool addDescriptionText(const char* xml);
  // The same; answers the first template of the text (null: nothing merged).
  FTagNode* addDescriptionTextGetTemplate(const char* xml);
  // A description file of the file system with its includes (depth: include level); null
  // when the file does not open, does not parse, an include fails or nests too deep. The
  // caller gets one reference.
  UIDescription* loadDescription(FFileSystem* fileSystem, const FPath& file, int32 depth);
  // A skin behind a path: an XML file, a resource file holding "skin.xml", or a folder
  // holding "skin.xml".
  bool loadSkinFile(const FPath& path);
  // The description read from a resource's data (merged, or replacing the description).
  bool loadFromResource(UResource* resource, bool merge);
  // A skin held in a resource archive ("skin.xml" with its includes and pictures): from a
  // resource's data, or from a stream over the archive's bytes (not released here).
  bool loadSkinArchive(UResource* resource);
  bool loadSkinArchive(FStream* stream);
  // The file system and file name of a skin path (one reference for the caller), or null.
  static FFileSystem* openSkinFileSystem(const FPath& path, FPath& fileOut);
  // Reads the description again from where it came from and tells the skin dependents.
  bool reloadDescription();
  void removeTemplate(FTagNode* node);
  const FString& getErrorMessage() const { return errorMessage_; }
  const FString& getErrorPosition() const { return errorPosition_; }
  // "Skin validation failed: " with the error and its position.
  FString validationErrorText() const;
  void showValidationError() const;

  // The template's view tree (one reference for the caller); null without template.
  [[nodiscard]] UView* createViewFromTemplate(const char* name, IController* controller,
                                              UView* target = nullptr);
  [[nodiscard]] UView* instantiateTemplate(FTemplateNode* node, IController* controller,
                                           UView* target);
  void buildChildren(UView* parent, const FTagNode& node, IController* controller) override;
  // The view of one view node, added to the parent (which holds it); null when none.
  UView* buildView(UView* parent, FViewNode* node, IController* controller);
  void buildFrame(UView* parent, const FFrameNode& node, IController* controller);
  void buildSeparated(UView* parent, const FSeparatorViewNode& node, IController* controller);

  // The template in a modal dialog of the dialog scheme (margin < 0: the scheme's margin);
  // false without description, template or root view.
  bool runDialog(const char* name, IController* controller, int32 style, const char* title,
                 int32 margin);
  // The template in a document window that is shown and then belongs to the desktop.
  bool openWindow(const char* name, IController* controller, int32 style, const char* title,
                  int32 margin);
  // The content in the window, the window fitted around it with the margin; the fitted
  // size becomes the window's minimum.
  static void embedInWindow(UView* content, UWindow* window, int32 margin);

  // Sizes the view to its subviews with the attachment layout suspended.
  static void fitToContent(UView* view);
  // Whether a view node leaves its size to its content (its rectangle is empty: a width or
  // a height not given is enough).
  static bool sizeUnset(const FViewNode& node);

  // Tells every skin dependent that the skin has changed, or is about to change.
  void notifySkinChanged();
  void notifySkinChanging();

  // The view maker of a node type (view node types only; null removes it).
  static void setNodeViewMaker(int32 type, UINodeViewMaker maker);
  static UINodeViewMaker getNodeViewMaker(int32 type);
  static void setTemplateRootHooks(const UITemplateRootHooks& hooks);
  static const UITemplateRootHooks& getTemplateRootHooks();

private:
  UView* buildNodeView(UView* parent, FViewNode* node, IController* controller);
  bool adopt(UIDescription* parsed);
  UIDescription* description_ = nullptr;
  FString errorMessage_;
  FString errorPosition_;
};
