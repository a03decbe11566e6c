// Online help: "help map.txt" in the application's "Help" folder names the compiled help
// files and, for each topic, the page to show ("[n]page", n the file's index); a topic's
// page opens in the platform's help viewer. One process-wide instance, made when the map
// is loaded. Windows ask for help on their state name with F1. Main thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <vector>

class CmHashDictionary;
class FNPath;

class UOnlineHelp : public CmObject {
public:
  enum Command : int32 { kTopic = 0, kContents = 1, kIndex = 2 };
  // What the viewer is asked to show.
  struct Page {
    int32 file = 0;
    FString helpFile; // the native path of the help file
    FString path;     // the page inside it (empty for the contents and the index)
    int32 command = kTopic;
  };

  UOnlineHelp();
  ~UOnlineHelp() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // The process-wide help, or null.
  static UOnlineHelp* get();
  // Reads the application's help map (making the process-wide help first); true when the
  // whole map was read.
  static bool loadHelpMap();
  // Reads a map file; its folder becomes the help folder.
  bool loadMap(const FNPath& mapFile);
  // Parses a map's bytes into the file list and the topics; false when a ":" inside a value
  // stopped it (the entries before stay).
  bool parseMap(const char* bytes, int32 size);
  // Shows the topic's page; true when the viewer was asked to show something.
  bool showHelp(const char* topic);
  // showHelp on the process-wide help; false without one.
  static bool showTopic(const char* topic);
  // Opens the manual "documentation/<name>[_<language>].pdf" of the application's folder.
  bool openManual(const char* name);

  // Where a topic leads; false for a topic missing from the map (other than "toc" and
  // "index") or without any help file.
  bool locate(const char* topic, Page& page) const;
  int32 countFiles() const { return static_cast<int32>(files_.size()); }
  const FString& getFile(int32 index) const { return files_[static_cast<size_t>(index)]; }
  // The page reference of a topic, or null.
  const char* getReference(const char* topic) const;
  const FString& getHelpFolder() const { return folder_; }
  void setHelpFolder(const char* nativeFolder) { folder_ = nativeFolder ? nativeFolder : ""; }
#ifdef _WIN32
  // The HTML Help entry called in place of the library's (tests record the calls); null
  // goes back to the library's.
  static void setHtmlHelpEntry(void* entry);
#endif

private:
  void addEntry(const FString& key, const FString& value);
  void useLanguageVariants();
  // Platform bodies.
  void startViewer();
  void stopViewer();
  // Closes the viewer's windows (before a page of another help file is shown).
  void closeViewerWindows();
  bool showPage(const Page& page);
  static bool allModifiersHeld();
  static bool openDocument(const FNPath& file);

  FString folder_;
  CmHashDictionary* topics_ = nullptr;
  std::vector<FString> files_;
  intptr_t cookie_ = 0;
};
