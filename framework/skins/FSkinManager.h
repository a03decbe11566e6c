// Skin packs and the skin manager. A pack is one installable skin: a folder with a
// "skin.xml", a single skin XML file, or a resource file that holds a "skin.xml". The
// manager finds the packs in a "Skins" folder beside the program (or up to three levels
// above it), keeps those whose header names this application, with their header
// information and the current one, offers them as a list value and a menu, and turns a menu
// choice into a "loadSkin" request delivered through the messenger. User-interface thread.
#pragma once
#include "CmArray.h"
#include "CmObject.h"
#include "FNPath.h"
#include "FString.h"

class FFileSystem;
class UBitmap;
class UIDescription;
class UMenuItem;
class UStringListValue;

class FSkinPack : public CmObject {
public:
  // Holds a copy of the path (none for null).
  explicit FSkinPack(const FPath* path = nullptr);
  FSkinPack(const FSkinPack& other);
  FSkinPack& operator=(const FSkinPack&) = delete;
  ~FSkinPack() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) FSkinPack(*this); }
  // Another pack of an equal path (folder and name compared ignoring case).
  bool isEqual(const CmObject* other) const override;

  // The header's "Skin-Name", "Author", "Contact" and "Comment" (a missing one leaves its
  // text) and its preview bitmap.
  void readInfo(UIDescription* description);
  void setPreview(UBitmap* bitmap);
  // The name, " - " and the path's file name.
  void getDisplayText(FString& out) const;

  FPath* getPath() const { return path_; }
  const FString& getName() const { return name_; }
  const FString& getAuthor() const { return author_; }
  const FString& getContact() const { return contact_; }
  const FString& getComment() const { return comment_; }
  UBitmap* getPreview() const { return preview_; }

private:
  FPath* path_ = nullptr;
  FString name_, author_, contact_, comment_;
  UBitmap* preview_ = nullptr;
};

class FSkinManager : public CmObject {
public:
  FSkinManager();
  FSkinManager(const FSkinManager& other);
  FSkinManager& operator=(const FSkinManager&) = delete;
  ~FSkinManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) FSkinManager(*this); }
  // A menu command (1002) posts "loadSkin" with the chosen pack's path to the manager; a
  // "loadSkin" asks the skin loader to load it.
  int32 handleMessage(FMessage& message) override;

  // Finds the "Skins" folder and adds every valid pack in it; the number of packs after.
  int32 scanSkins(const char* currentSkinName);
  bool isSkinPackCandidate(FPath* path) const;
  bool validateSkinPack(FSkinPack* pack, bool showMessages);
  bool validatePath(FPath* path, bool showMessages);
  bool addValidSkinPack(FPath* path);
  bool containsSkinPack(FPath* path) const;
  FSkinPack* packAt(int32 index) const;
  int32 countPacks() const { return packs_.count(); }
  void setCurrentPack(FPath* path, UIDescription* description);
  FSkinPack* getCurrentPack() const { return current_; }
  const FNPath& getCurrentPath() const { return currentPath_; }
  // New objects for the caller.
  UStringListValue* makeSkinList() const;
  UMenuItem* makeSkinMenu();

  // Opens the skin behind a path: the folder of an XML file with that file's name, or a
  // resource file's own file system with "skin.xml" (the caller's reference), or null.
  static FFileSystem* openSkinFileSystem(FPath* path, FString& fileName);
  // Where "loadSkin" goes (path, showMessages): the application's skin loader.
  using SkinLoader = bool (*)(FPath* path, bool showMessages);
  static void setSkinLoader(SkinLoader loader);

private:
  // The first "Skins" folder in the program's folder and up to three folders above it.
  static bool findSkinsFolder(FNPath& out);
  CmArray packs_;
  FSkinPack* current_ = nullptr;
  FNPath currentPath_;
};
