/*
 * Finds help pages by topic key and opens manuals by name. The first loadHelpMap makes the one
 * shared object, hooks it into windows and dialogs, and reads a text map that lists help files and
 * the page for each key. A request then goes through showHelp to locate, which turns the key into
 * a Page, and on to the viewer. The map must be loaded before topics can be found. Both
 * releaseHelp and the destructor take the hooks out again, so no window calls an object that has
 * gone.
 */
#include "UOnlineHelp.h"
#include "FClass.h"
#include "CmHashDictionary.h"
#include "CmString.h"
#include "FFileType.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FStream.h"
#include "FTerminator.h"
#include "UAlert.h"
#include "UModalDialog.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"
#include "UWindow.h"
#include <new>

namespace {
UOnlineHelp* gHelp = nullptr;
// The help file shown last, as an index into the file list. -1 matches no file, so the first page
// shown counts as a change of file.
int32 gCurrentFile = -1;

// Dropping the reference may run the destructor, which does the same resets; they are repeated
// here in case another reference keeps the object alive.
bool releaseHelp() {
  if (gHelp) gHelp->dropReference();
  gHelp = nullptr;
  UWindow::setHelpHandler(nullptr);
  UModalDialog::setHelpAvailable(false);
  return true;
}
FTerminator gHelpTerminator(releaseHelp, "UOnlineHelp");

bool showWindowHelp(const char* topic) { return UOnlineHelp::showTopic(topic); }

// The language code appended to file names, or empty for the default language.
FString languageSuffix() {
  const char* code = UTranslator::global().getCurrentLanguage();
  // "us" is the default language and gets no suffix; "de" gives "_de".
  if (!code || !*code || FString(code).compare("us") == 0) return FString();
  FString suffix = "_";
  suffix += code;
  return suffix;
}

bool fileExists(const FString& native) {
  FNPath path(native.text(), FPath::kFile);
  return FNFileSystem::global().exists(&path);
}
} // namespace

CM_DEFINE_CLASS(UOnlineHelp, CmObject, nullptr, 0)

UOnlineHelp::UOnlineHelp() {
  topics_ = new (std::nothrow) CmHashDictionary(50);
  if (topics_) topics_->setOwnership(CmContainer::kOwning);
  startViewer();
}

UOnlineHelp::~UOnlineHelp() {
  stopViewer();
  if (topics_) topics_->dropReference();
  // Only the shared object may remove the hooks; another instance leaves them in place.
  if (gHelp == this) {
    gHelp = nullptr;
    UWindow::setHelpHandler(nullptr);
    UModalDialog::setHelpAvailable(false);
  }
}

UOnlineHelp* UOnlineHelp::get() { return gHelp; }

bool UOnlineHelp::showTopic(const char* topic) { return gHelp && gHelp->showHelp(topic); }

bool UOnlineHelp::loadHelpMap() {
  FString folder;
  if (!FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) return false;
  FNPath help("Help", FNPath(folder.text(), FPath::kFolder), FPath::kFolder);
  FNPath map("help map.txt", help, FPath::kFile);
  // Later calls keep the object and only read the map again. If the first read fails, the object
  // and the hooks stay, and a topic request reports the missing manual because the file list is
  // empty.
  if (!gHelp) {
    gHelp = new (std::nothrow) UOnlineHelp;
    if (!gHelp) return false;
    UWindow::setHelpHandler(showWindowHelp);
    UModalDialog::setHelpAvailable(true);
  }
  return gHelp->loadMap(map);
}

// Reads the whole file before parsing it, and remembers its folder because the help files are
// looked for there. If the file cannot be opened, the map loaded before stays in use. Language
// variants come last since they rewrite the list the parser fills, and they are applied even when
// parsing stopped early.
bool UOnlineHelp::loadMap(const FNPath& mapFile) {
  FNPath path(mapFile);
  FNFileSystem& fs = FNFileSystem::global();
  FStream* stream = fs.openStream(&path, FFileSystem::kRead | FFileSystem::kShareRead, nullptr);
  if (!stream) return false;
  FString folder;
  path.getFolder(folder);
  folder_ = folder;
  FString bytes;
  char chunk[4096];
  for (int64 n; (n = stream->read(chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, static_cast<int32>(n));
  fs.closeStream(stream);
  const bool whole = parseMap(bytes.text(), bytes.length());
  useLanguageVariants();
  return whole;
}

void UOnlineHelp::addEntry(const FString& key, const FString& value) {
  if (key.isEmpty() || value.isEmpty() || !topics_) return;
  CmString probe(key.text());
  if (topics_->valueFor(&probe)) return; // the first value of a key stays
  auto* k = new (std::nothrow) CmString(key.text());
  auto* v = new (std::nothrow) CmString(value.text());
  // The dictionary takes both strings over when the add succeeds; otherwise they still belong to
  // this method and are dropped.
  if (!k || !v || !topics_->addAssociation(k, v)) {
    if (k) k->dropReference();
    if (v) v->dropReference();
  }
}

// Reads the map one character at a time. "<guide>" adds a help file, and "key : page" lines after
// it belong to that file. If guide is the first file, "open : intro.htm" stores "[0]intro.htm"
// under "open". Keys that come before any file get no prefix. Starting a new load discards the old
// files and topics.
bool UOnlineHelp::parseMap(const char* bytes, int32 size) {
  files_.clear();
  if (topics_) topics_->dropReference();
  topics_ = new (std::nothrow) CmHashDictionary(50);
  if (topics_) topics_->setOwnership(CmContainer::kOwning);
  enum State { kLineStart = 0, kAfterColon = 1, kKey = 2, kValue = 3, kComment = 4 };
  State state = kLineStart;
  FString key, value, prefix;
  bool declaration = false;
  int32 blanks = 0;
  // Blanks are only counted, and written out when another character follows. Inner blanks
  // therefore survive and trailing ones vanish: "a  b " becomes "a  b".
  auto flushBlanks = [&](FString& text) {
    if (blanks > 0 && !text.isEmpty()) text.appendChars(blanks, ' ');
    blanks = 0;
  };
  auto endEntry = [&] {
    // Only a line that got as far as a value is stored; a key without one, or a file name without
    // its ">", is dropped.
    if (state == kValue) addEntry(key, value);
    key = "";
    value = "";
    blanks = 0;
    declaration = false;
    state = kLineStart;
  };
  for (int32 i = 0; i < size; ++i) {
    const char c = bytes[i];
    const bool lineEnd = c == '\r' || c == '\n';
    switch (state) {
      case kLineStart:
        if (lineEnd || c == ' ') break;
        // "//" starts a comment only here, before a key has begun; within a value it is ordinary
        // text.
        if (c == '/' && i + 1 < size && bytes[i + 1] == '/') {
          state = kComment;
          ++i;
          break;
        }
        key = "";
        blanks = 0;
        declaration = c == '<';
        if (!declaration) key += c;
        state = kKey;
        break;
      case kKey:
        if (declaration && c == '>') {
          files_.push_back(key);
          // Made after the name is added, so size() - 1 is that file's own index: the third file
          // gives "[2]".
          prefix.printf("[%d]", static_cast<int>(files_.size() - 1));
          key = "";
          declaration = false;
          state = kLineStart;
        } else if (!declaration && c == ':') {
          blanks = 0;
          state = kAfterColon;
        } else if (lineEnd) {
          endEntry();
        } else if (c == ' ') {
          ++blanks;
        } else {
          flushBlanks(key);
          key += c;
        }
        break;
      case kAfterColon:
        if (c == ' ') break;
        if (lineEnd) {
          endEntry();
          break;
        }
        value = prefix;
        value += c;
        state = kValue;
        break;
      case kValue:
        if (c == 0 || lineEnd) {
          endEntry();
        } else if (c == ':') {
          // A colon inside a value ends the whole map.
          key = "";
          // The entry being read is lost, while those stored before it stay usable.
          state = kLineStart;
          return false;
        } else if (c == ' ') {
          ++blanks;
        } else {
          flushBlanks(value);
          value += c;
        }
        break;
      case kComment:
        if (lineEnd) state = kLineStart;
        break;
    }
  }
  // Stores the last entry when the text ends without a line end.
  endEntry();
  return true;
}

// Where a help file has a variant for the current language (guide_de beside guide), the
// variant is listed in its place.
void UOnlineHelp::useLanguageVariants() {
  const FString suffix = languageSuffix();
  if (suffix.isEmpty() || FNPath(FPath::kFile).getSeparator() != '\\') return;
  // Names are replaced in place, so the indexes in the stored "[n]" prefixes still point to the
  // same files.
  for (FString& name : files_) {
    FString variant = name;
    variant += suffix;
    FNPath probe(variant.text(), FNPath(folder_.text(), FPath::kFolder), FPath::kFile);
    FString native = probe.getNativePath();
    native += ".";
    native += gFileTypeHelp.getExtension();
    if (fileExists(native)) name = variant;
  }
}

// The text belongs to the dictionary and is valid only until the next map is loaded.
const char* UOnlineHelp::getReference(const char* topic) const {
  if (!topics_ || !topic) return nullptr;
  CmString probe(topic);
  CmObject* value = topics_->valueFor(&probe);
  return value ? static_cast<CmString*>(value)->text() : nullptr;
}

// Splits a stored reference into file and page: "[1]intro.htm" gives file 1 and the path
// "intro.htm". The words "toc" and "index" are tested only after the map, so a map entry with such
// a key wins.
bool UOnlineHelp::locate(const char* topic, Page& page) const {
  if (files_.empty() || !topic) return false;
  page = Page();
  if (const char* reference = getReference(topic)) {
    FString rest(reference);
    if (rest.text()[0] == '[') {
      const int32 close = rest.findChar(']');
      int32 index = 0;
      if (close > 1) FString(rest.text() + 1, close - 1).scanInt(index);
      // Keeps the index inside the list: with two files, "[7]" leads to file 1.
      if (index < 0) index = 0;
      if (index >= countFiles()) index = countFiles() - 1;
      page.file = index;
      rest = close >= 0 ? rest.substring(close + 1) : FString();
    }
    page.path = rest;
    page.command = kTopic;
  } else if (FString(topic).compare("toc") == 0) {
    page.command = kContents;
  } else if (FString(topic).compare("index") == 0) {
    page.command = kIndex;
  } else {
    return false;
  }
  FNPath file(files_[static_cast<size_t>(page.file)].text(), FNPath(folder_.text(), FPath::kFolder),
              FPath::kFile);
  page.helpFile = file.getNativePath();
  page.helpFile += ".";
  page.helpFile += gFileTypeHelp.getExtension();
  return true;
}

bool UOnlineHelp::showHelp(const char* topic) {
  // With all modifiers held, the topic key itself is shown instead of its page, even when no map
  // is loaded.
  if (allModifiersHeld()) {
    UAlert::show(topic ? topic : "", nullptr, nullptr, nullptr);
    return true;
  }
  if (files_.empty()) {
    UAlert::show(translateText("Could not find the manual !\n"), nullptr, nullptr, nullptr);
    return false;
  }
  Page page;
  if (!locate(topic, page)) return false;
  // One help file is shown at a time, so windows of the previous file are closed before a page
  // from another one opens.
  if (page.file != gCurrentFile) {
    closeViewerWindows();
    gCurrentFile = page.file;
  }
  return showPage(page);
}

bool UOnlineHelp::openManual(const char* name) {
  FString folder;
  if (!name || !FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) return false;
  const FNPath documentation("documentation", FNPath(folder.text(), FPath::kFolder),
                             FPath::kFolder);
  const FString suffix = languageSuffix();
  auto manualPath = [&](bool withSuffix) {
    FString file = name;
    if (withSuffix) file += suffix;
    file += ".";
    file += gFileTypePdf.getExtension();
    return FNPath(file.text(), documentation, FPath::kFile);
  };
  FNPath manual = manualPath(!suffix.isEmpty());
  // For "guide" in German, "guide_de" is tried first and "guide" second. If neither exists, the
  // alert names the path tried last, the one without the suffix.
  if (!fileExists(manual.getNativePath()) && !suffix.isEmpty()) manual.assign(manualPath(false));
  if (!fileExists(manual.getNativePath())) {
    FString text = translateText("Could not find the manual !\n");
    text += manual.getNativePath();
    UAlert::show(text.text(), nullptr, nullptr, nullptr);
    return false;
  }
  return openDocument(manual);
}
