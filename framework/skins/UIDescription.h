// One loaded UI description: the node tree the parser built, the file system and path it
// came from, and the lookups the rest of the system uses (templates, definitions, scripts,
// scheme entries, header texts), the drawing objects made from resource nodes on first use
// (bitmaps of every kind, collections, bitmap fonts, window shapes, cursors, animations),
// translations, includes, merging and writing back as XML. Files named by a description
// are opened only through its file system and only by relative paths without "..".
// Reference counted; owns its node tree and one reference to its file system. Built on the
// thread that parses it, then used on the main thread only.
#pragma once
#include "CmObject.h"
#include "CmTLinkedList.h"
#include "FTagNode.h"
#include "UColor.h"

class FFileSystem;
class FPath;
class FStream;
class UAnimation;
class UBitmap;
class UBitmapCollection;
class UBitmapFont;
class UComplexWindowShape;
class UCursor;
class UScheme;
class UView;
class FBitmapNode;
class FInfoNode;
class FScriptNode;
class FTemplateNode;
class UITemplateLogic;

// The root node of a description; its section containers are made on first use.
class FSkinNode : public FTagNode {
  UI_NODE_CLASS(FSkinNode, FTagNode, 2)
public:
  FSkinNode() = default;
  explicit FSkinNode(UIDescription* owner) : owner_(owner) {}
  UIDescription* getDescription() const override { return owner_; }
  void setOwner(UIDescription* owner) { owner_ = owner; }

  // The container of the type (3, 6, 21, 34, 27, 29): remembered, else the first child of
  // that type, else a new one appended (null only without memory).
  FTagNode* getSection(int32 type);
  // The container when it exists, without making it.
  FTagNode* peekSection(int32 type) const;
  FTagNode* getHeader() { return getSection(3); }
  FTagNode* getResources() { return getSection(6); }
  FTagNode* getScheme() { return getSection(21); }
  FTagNode* getTemplates() { return getSection(34); }
  FTagNode* getScripts() { return getSection(27); }
  FTagNode* getDefinitions() { return getSection(29); }
  // Replace the container (the old one deleted); the new node is appended.
  bool setHeader(FTagNode* node) { return replaceSection(3, node); }
  bool setScheme(FTagNode* node) { return replaceSection(21, node); }
  // Forgets a container that is taken out of the tree.
  void forgetSection(const FTagNode* node);

private:
  static int32 slotOf(int32 type);
  bool replaceSection(int32 type, FTagNode* node);
  UIDescription* owner_ = nullptr;
  FTagNode* sections_[6] = {};
};

class UIDescription : public CmObject {
public:
  UIDescription();
  UIDescription(const UIDescription&) = delete;
  UIDescription& operator=(const UIDescription&) = delete;
  ~UIDescription() override;
  CM_DECLARE_CLASS
  // Descriptions are not copied (a copy would share its tree): the clone is null.
  CmObject* clone() const override { return nullptr; }

  FSkinNode* getRoot() const { return root_; }
  // Replaces the file system (referenced; the old one released) and the path (copied;
  // empty for null).
  void setFileSystem(FFileSystem* fileSystem, const FPath* path);
  FFileSystem* getFileSystem() const { return fileSystem_; }
  const FPath* getPath() const { return path_; }

  // A file of the description's file system: null without one, for a path that is empty,
  // absolute, names a drive or steps out with "..", or that does not open. Close it with
  // closeFile.
  FStream* openFile(const char* path);
  void closeFile(FStream* stream);
  bool fileExists(const char* path);
  // Whether a skin path stays inside its file system ("/" or "\" separated).
  static bool isSafePath(const char* path);

  FTemplateNode* findTemplate(const char* name) const;
  FBitmapNode* findBitmapNode(const char* name) const;
  UBitmap* getBitmap(const char* name, bool mask);
  UBitmap* getResourceBitmap(FBitmapNode* node, bool mask);
  UBitmapCollection* getBitmapCollection(const char* name);
  UBitmapFont* getBitmapFont(const char* name);
  UComplexWindowShape* getWindowShape(const char* name);
  // No reference for the caller.
  UCursor* getCursor(const char* name);
  // A new animation (the caller's reference): the film-strip animation of the named node,
  // else the framework's animation of the name.
  UAnimation* createAnimation(const char* name, UView* view, UBitmap* bitmap);

  FScriptNode* findScript(const char* name) const;
  // The script of that name, compiled on first use and held by its node (no reference for
  // the caller); null without a script context or when it does not compile (tried again at
  // the next call).
  CmObject* getScript(const char* name);
  // Runs the script "onLoad" when a script context exists: 1 when it ran, else 0.
  int32 runOnLoad();

  // The script bridge above the skins compiles and runs skin scripts; without its hooks
  // the skins run no scripts.
  struct ScriptHooks {
    // A compiled script (the caller's reference), null without a context or on failure.
    CmObject* (*compile)(const char* text, const char* sourceName) = nullptr;
    // Runs a compiled script with the view (may be null) as the script's view.
    bool (*run)(CmObject* script, UView* view) = nullptr;
  };
  static void setScriptHooks(const ScriptHooks& hooks);
  static const ScriptHooks& getScriptHooks();
  // The preset pool above the skins takes a skin's presets: the object (the caller's
  // reference, kept only on success) joins the pool list named `list` under `name`.
  // Without the hook, a skin's presets are not loaded.
  using PresetSink = bool (*)(const char* list, CmObject* object, const char* name,
                              bool persistent);
  static void setPresetSink(PresetSink sink);
  bool getDefine(const char* name, int32& value) const;

  bool hasScheme() const;
  bool getSchemeColor(const char* name, UColor& color) const;
  bool setSchemeColor(const char* name, const UColor& color);
  // The colours, metrics and fonts of the scheme (the application's for null) into the
  // scheme container, replacing its colour, size and font nodes.
  bool storeScheme(UScheme* scheme);

  FInfoNode* findInfo(const char* name) const;
  bool getNodeText(const char* name, FString& out) const;
  bool setInfo(const char* name, const char* value, bool create);
  UBitmap* getPreviewBitmap();

  // One path per file; answers the list's count. The caller releases the paths.
  int32 collectIncludes(CmTLinkedList<FPath*>& list, UITemplateLogic* logic) const;
  int32 collectTranslations(CmTLinkedList<FPath*>& list) const;
  bool loadTranslations();
  void loadCursors();
  // Every "preset" resource's file read into the preset pool: the object of the file's set
  // (named after the node's data and "Preset") joins the pool list named by the data under
  // the node's name, persistent unless the node is "temporary". Only with a file system.
  void loadPresets();
  void preloadResources();
  void resolveTemplates();
  // Moves the other's header, templates, resources, scheme and definitions into this one
  // and releases the other.
  void merge(UIDescription* other);
  bool releaseBitmapObject(UBitmap* object);

  // XML without a root element: the root's children, the templates one by one in their
  // container's place, each followed by an empty line. False when a write failed.
  bool writeXml(FStream* stream) const;
  // Writes into a new file of the native file system; the old file stays whole on failure.
  bool saveToFile(FPath* path) const;

private:
  UBitmap* loadBitmapFile(FBitmapNode* node, bool mask);
  UBitmap* makeBitmapObject(FBitmapNode* node, bool mask);
  FTagNode* findResource(const char* name, int32 type) const;
  FSkinNode* root_;
  FFileSystem* fileSystem_ = nullptr;
  FPath* path_ = nullptr;
};
