#include "PApplication.h"
#include "AppWindow.h"
#include "CmBuffer.h"
#include "CmLinkedList.h"
#include "FDefaultPool.h"
#include "FFileStream.h"
#include "FFileType.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FNProcessPath.h"
#include "FStream.h"
#include "PController.h"
#include "PProbeProtocol.h"
#include "PSkeleton.h"
#include "QXMPeImage.h"
#include "QXMEmbeddedStructure.h"
#include "QXMParamStructure.h"
#include "UAlert.h"
#include "UConsole.h"
#include "UFileSelector.h"
#include "UIconDict.h"
#include "UMenu.h"
#include "UModalDialog.h"
#include "UProgressDialog.h"
#include "UTranslator.h"
#include <cstring>
#include <new>
#include <string>

namespace {
PApplication* gApplication = nullptr;

UTranslatableString kConsoleTitle = {"Plexcart - Console", 0};
UTranslatableString kOpenFileTitle = {"Open File...", 0};
UTranslatableString kExtractTitle = {"Extract Parameters...", 0};
UTranslatableString kEmbedTitle = {"Embed Param Structure...", 0};
UTranslatableString kRemoveTitle = {"Remove Param Structure...", 0};
UTranslatableString kEditorTitle = {"Select XML Editor...", 0};
UTranslatableString kEmbeddedQuestion = {
    "The Plug-In contains an embedded QXM Parameter Structure. Do you want to use it?", 0};
UTranslatableString kYes = {"Yes", 0};
UTranslatableString kNo = {"No", 0};
UTranslatableString kExtractFailed = {"Failed to extract Plug-In Parameters!", 0};
UTranslatableString kDeleteQuestion = {"Do you really want to delete %s physically?", 0};
UTranslatableString kDeleteButton = {"Delete!", 0};
UTranslatableString kCancel = {"Cancel", 0};
UTranslatableString kDeleteFailed = {"%s could not be moved to the recycle bin!", 0};
UTranslatableString kNotFound = {"Embedded QXM Parameter XML not found!", 0};
UTranslatableString kRemoved = {"QXM Parameter XML removed successfully!", 0};
UTranslatableString kRemoveFailed = {"Failed to remove QXM Parameter XML!", 0};
UTranslatableString kEmbedded = {"QXM Parameter XML embedded successfully!", 0};
UTranslatableString kEmbedFailed = {"Failed to embed QXM Parameter XML!", 0};
UTranslatableString kOpenFailed = {"%s could not be opened!", 0};
UTranslatableString kProbing = {"Asking %s for its parameters...", 0};

const char* tr(UTranslatableString& text) { return UTranslatableString::get(text); }

bool opensForReading(const char* nativePath) {
  auto* stream = new (std::nothrow) FFileStream(FFileStream::kRead | FFileStream::kShareRead);
  if (!stream) return false;
  const bool opened = stream->openNative(nativePath, false);
  if (opened) stream->close();
  stream->dropReference();
  return opened;
}

// The failure alert: its text, then the reason (when one is known) after an empty line.
void showFailure(const char* text, const FString& reason) {
  FString shown(text);
  if (!reason.isEmpty()) {
    shown += "\n\n";
    shown += reason;
  }
  UAlert::show(shown.text(), nullptr, nullptr, nullptr);
}

// Places the window centred over the other one (both frames in screen coordinates).
void centerOver(UWindow* window, const UWindow* over) {
  const URect outer = over->getFrame(), inner = window->getFrame();
  window->moveTo(UPoint(outer.left + (outer.getWidth() - inner.getWidth()) / 2,
                        outer.top + (outer.getHeight() - inner.getHeight()) / 2));
}

// One step of an FNPath hand-over: a new reference, or null.
FNPath* copyPath(const FNPath& path) { return new (std::nothrow) FNPath(path); }

} // namespace

const PApplication::MenuLine PApplication::kPlugInMenuLines[3] = {
    {"Extract Parameters...", kExtractCommand, 0},
    {"Embed Param Structure...", kEmbedCommand, 0},
    {"Remove Param Structure...", kRemoveCommand, 0}};

// -- The object ---------------------------------------------------------------------------

PApplication::PApplication() : UApplication(1, "Plexcart", false) {
  gApplication = this;
  FNPath::setApplicationNames(FNPath::getCompanyName().text(), "Plexcart");
  model_ = new (std::nothrow) QXMParamStructure;
  console_ = new (std::nothrow) UConsole(tr(kConsoleTitle), UConsole::kOpenOnWrite);
  UApplication::setVersion("1.0");
  icons_ = new (std::nothrow) UIconDict;
  if (icons_) icons_->addSystemIcons();
  // Text in colour 15, without the blinking cursor: nobody types into this console.
  if (console_) {
    console_->setForeground(15);
    console_->showCursor(false);
  }
}

PApplication::~PApplication() {
  // Nothing posted to the application may arrive after it.
  if (gMessenger) gMessenger->cancelMessages(this);
  releaseController();
  if (console_) console_->dropReference();
  if (icons_) icons_->dropReference();
  if (model_) model_->dropReference();
  setDocumentPath(nullptr);
  if (gApplication == this) gApplication = nullptr;
}

PApplication* PApplication::get() { return gApplication; }

bool PApplication::isA(const char* className) const {
  return className && std::strcmp(className, "PApplication") == 0;
}

bool PApplication::isTypeOf(const char* className) const {
  return isA(className) || UApplication::isTypeOf(className);
}

void PApplication::setDocumentPath(FNPath* path) {
  if (path == documentPath_) return;
  // A copy of its own: callers may hand over paths that do not outlive the call.
  FNPath* copy = path ? copyPath(*path) : nullptr;
  if (documentPath_) documentPath_->dropReference();
  documentPath_ = copy;
}

void PApplication::mainWindowClosed(AppWindow* window) {
  if (mainWindow_ != window) return;
  // The views go before the controller whose values they show.
  releaseController();
  mainWindow_ = nullptr;
}

const FFileType& PApplication::getEditorFileType() {
  static const FFileType type("Application", "APP", editorExtension(), nullptr, nullptr);
  return type;
}

// -- Start-up and menus -------------------------------------------------------------------

bool PApplication::finishStartup() {
  if (!mainWindow_) {
    mainWindow_ = new (std::nothrow) AppWindow(this);
    if (mainWindow_) {
      mainWindow_->centerOnScreen();
      mainWindow_->show();
    }
  }
  if (!UApplication::finishStartup()) return false;
  const FString document = startupDocumentText();
  if (!document.isEmpty()) openCommandLineFile(document.text());
  return true;
}

UMenuBar* PApplication::createMenuBar() {
  const UTranslator& translator = UTranslator::global();
  auto* bar = new (std::nothrow) UMenuBar;
  auto* file = new (std::nothrow) UMenu(translator.translate("File"));
  if (!bar || !file) {
    if (bar) bar->dropReference();
    if (file) file->dropReference();
    return nullptr;
  }
  const uint8 ctrl = 4;
  auto add = [this, &translator](UMenu* menu, const MenuLine& line) {
    if (line.command == 0) {
      menu->addCommandItem(UMenuItem::kSeparator, 0, nullptr);
      return;
    }
    UMenuItem* item = menu->addCommandItem(translator.translate(line.title), line.command, this);
    if (item && line.key) item->setKeyCode(UKeyCode(line.key, 0, ctrl));
  };
  int32 count = 0;
  const MenuLine* lines = fileMenuLines(count);
  for (int32 i = 0; i < count; ++i) {
    if (lines[i].command != kPlugInSubmenu) {
      add(file, lines[i]);
      continue;
    }
    if (auto* plugins = new (std::nothrow) UMenu(translator.translate(lines[i].title))) {
      for (const MenuLine& line : kPlugInMenuLines) add(plugins, line);
      file->addItem(plugins);
    }
  }
  setFileMenu(file);
  bar->addMenu(file);
  if (hasHelpMenu())
    if (auto* help = new (std::nothrow) UMenu(translator.translate("Help"))) {
      add(help, MenuLine{"About Plexcart...", kAboutCommand, 0});
      bar->setHelpMenu(help);
    }
  return bar;
}

const char* PApplication::aboutText() {
  return "Plexcart 1.0\n\n"
         "Shows, extracts, embeds and removes QXM parameter-structure documents.\n\n"
         "Written by the QXM plug-in team.\n"
         "Copyright the QXM plug-in team; all rights reserved.\n"
         "Licensed for use with QXM plug-ins; provided as is, without warranty.";
}

void PApplication::showAbout(bool splash) {
  if (splash) return;
  UAlert::show(aboutText(), nullptr, nullptr, nullptr);
}

// -- Commands -----------------------------------------------------------------------------

bool PApplication::isCommandEnabled(int32 command) const {
  const bool open = documentPath_ != nullptr;
  switch (command) {
    case kOpenCommand:
    case kExtractCommand:
    case kRemoveCommand:
    case kSelectEditorCommand: return true;
    case kCloseCommand:
    case kRefreshCommand:
    case kEmbedCommand:
    case kCloseAndDeleteCommand: return open;
    default: return false;
  }
}

int32 PApplication::handleMessage(FMessage& message) {
  const bool query = message.isMessage(static_cast<uint32>(UMenuItem::kMenuEnable));
  const bool perform = message.isMessage(static_cast<uint32>(UMenuItem::kMenuCommand));
  if (query || perform) {
    const int64 tag = message.getInt("Tag");
    // Only the tool's own numbers, compared as the whole 64-bit value.
    const bool own = tag >= kOpenCommand && tag <= kSelectEditorCommand &&
                     (tag == kOpenCommand || tag == kCloseCommand || tag >= kRefreshCommand);
    if (!own) return UApplication::handleMessage(message);
    const int32 command = static_cast<int32>(tag);
    if (query) return isCommandEnabled(command) ? 1 : 0;
    switch (command) {
      case kOpenCommand: openDocument(nullptr, 0); break;
      case kCloseCommand: closeDocument(); break;
      case kRefreshCommand: refresh(); break;
      case kExtractCommand: extractParameters(nullptr); break;
      case kEmbedCommand:
      case kRemoveCommand: embedOrRemoveStructure(tag == kRemoveCommand); break;
      case kCloseAndDeleteCommand: closeAndDelete(); break;
      case kSelectEditorCommand: selectXmlEditor(); break;
      default: break;
    }
    return 1;
  }
  if (message.isMessage("refresh")) {
    refresh();
    return 1;
  }
  if (message.isMessage("edit")) {
    editDocument();
    return 1;
  }
  return UApplication::handleMessage(message);
}

// -- Documents ----------------------------------------------------------------------------

FNPath* PApplication::selectFile(const char* title, const FFileType* type) {
  UFileSelector selector(UFileSelector::kOpenFile, title, type, nullptr);
  if (selector.run() < 1) return nullptr;
  FNPath* chosen = selector.getSelectedPath(0);
  return chosen ? copyPath(*chosen) : nullptr;
}

FNPath* PApplication::selectDocumentFile(const char* title) {
  auto* types = new (std::nothrow) CmLinkedList;
  if (!types) return nullptr;
  types->setOwnership(CmContainer::kOwning);
  for (const FFileType* type : {&GetParamXmlFileType(), &gFileTypeXml})
    if (auto* copy = new (std::nothrow) FFileType(*type))
      if (!types->add(copy)) copy->dropReference();
  UFileSelector selector(UFileSelector::kOpenFile, title, types, -1, nullptr);
  types->dropReference();
  if (selector.run() < 1) return nullptr;
  FNPath* chosen = selector.getSelectedPath(0);
  return chosen ? copyPath(*chosen) : nullptr;
}

bool PApplication::canOpenDocument(FNPath* path) {
  if (!path) return false;
  const FFileType& type = path->getFileType();
  return type.matches(GetParamXmlFileType()) || type.matches(gFileTypeXml) ||
         type.matches(getPlugInFileType());
}

bool PApplication::openCommandLineFile(const char* text) {
  if (!text || !*text) return false;
  FNPath* path = new (std::nothrow) FNPath(text, FPath::kFile);
  if (!path) return false;
  const bool opened = openDocument(path, 0);
  path->dropReference();
  return opened;
}

void PApplication::retitle(const char* documentName) {
  if (!mainWindow_) return;
  if (!documentName) {
    mainWindow_->setTitle("Plexcart");
    return;
  }
  FString title;
  title.printf("%s - %s", "Plexcart", documentName);
  mainWindow_->setTitle(title.text());
}

bool PApplication::openDocument(FNPath* path, int32 flags) {
  CmObject* object = path;
  if (path) {
    path->addReference();
  } else {
    object = selectDocumentFile(tr(kOpenFileTitle));
    if (!object) return false;
  }
  auto* chosen = static_cast<FNPath*>(CmObjectCast("FNPath", object));
  if (!chosen) {
    object->dropReference();
    return false;
  }
  bool opened = true;
  if (chosen->getFileType().matches(getPlugInFileType()))
    extractParameters(chosen, (flags & kDropped) == 0);
  else
    opened = loadDocument(chosen);
  chosen->dropReference();
  return opened;
}

bool PApplication::loadDocument(FNPath* path) {
  if (!mainWindow_ || !model_) return false;
  closeDocument();
  const FString native = path->getNativePath();
  if (!model_->load(native.text())) {
    // Reported once; the window stays empty and nothing opens again by itself. The model
    // keeps its last error text when the file does not open at all, so that case gets a
    // text of its own naming the file.
    FString text = model_->getErrorText();
    if (!opensForReading(native.text())) {
      text = "";
      text.printf(tr(kOpenFailed), path->getName().text());
    }
    UAlert::show(text.text(), nullptr, nullptr, nullptr);
    return false;
  }
  setDocumentPath(path);
  FString name;
  path->getNameWithoutExtension(name);
  retitle(name.text());
  auto* controller = new (std::nothrow) PController(model_, name.text());
  if (!controller) return true;
  controller->setConsole(console_);
  controller_ = controller;
  mainWindow_->setController(controller);
  URect bar = mainWindow_->getSizeRect();
  bar.bottom = controller->getButtonBarHeight();
  if (UView* buttons = controller->createButtonBar(bar)) {
    buttons->setAttachment(UView::kAttachLeft | UView::kAttachRight);
    mainWindow_->addView(buttons);
  }
  URect treeRect = mainWindow_->getSizeRect();
  treeRect.top = controller->getButtonBarHeight();
  if (UView* tree = controller->createTreeView(treeRect)) {
    tree->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight |
                        UView::kAttachBottom);
    mainWindow_->addView(tree);
  }
  return true;
}

void PApplication::closeDocument() {
  if (mainWindow_) {
    mainWindow_->setTitle("Plexcart");
    releaseController();
  }
  setDocumentPath(nullptr);
}

void PApplication::releaseController() {
  if (mainWindow_) {
    mainWindow_->removeAllViews();
    mainWindow_->setController(nullptr);
  }
  if (controller_) controller_->dropReference();
  controller_ = nullptr;
}

void PApplication::refresh() {
  if (!documentPath_) return;
  FNPath* path = documentPath_;
  path->addReference();
  openDocument(path, 0);
  path->dropReference();
}

void PApplication::closeAndDelete() {
  if (!documentPath_) return;
  const FString name = documentPath_->getName();
  FString question;
  question.printf(tr(kDeleteQuestion), name.text());
  if (UAlert::showWithDontAsk(question.text(), tr(kDeleteButton), tr(kCancel), nullptr, nullptr) !=
      1)
    return;
  FNPath* path = documentPath_;
  path->addReference();
  if (FNFileSystem::global().moveToRecycleBin(path)) {
    closeDocument();
  } else {
    // The file is where it was: the document stays open and the user hears why.
    FString failed;
    failed.printf(tr(kDeleteFailed), name.text());
    UAlert::show(failed.text(), nullptr, nullptr, nullptr);
  }
  path->dropReference();
}

void PApplication::embedOrRemoveStructure(bool remove) {
  if (!remove && !documentPath_) return;
  FNPath* plugin = selectFile(tr(remove ? kRemoveTitle : kEmbedTitle), &getPlugInFileType());
  if (!plugin) return;
  if (remove) {
    if (!HasEmbeddedStructure(plugin))
      UAlert::show(tr(kNotFound), nullptr, nullptr, nullptr);
    else
      UAlert::show(tr(RemoveParamStructure(plugin) ? kRemoved : kRemoveFailed), nullptr, nullptr,
                   nullptr);
  } else {
    CmBuffer document;
    if (ReadFileToBuffer(document, documentPath_)) {
      if (EmbedParamStructure(plugin, document)) {
        UAlert::show(tr(kEmbedded), nullptr, nullptr, nullptr);
      } else {
        showFailure(tr(kEmbedFailed), EmbedFailureReason(plugin));
      }
    }
  }
  plugin->dropReference();
}

void PApplication::selectXmlEditor() {
  FNPath* editor = selectFile(tr(kEditorTitle), &getEditorFileType());
  // The pool takes over the reference.
  if (editor) FDefaultPool::get().setObject("App", "editorApp", editor, 0);
}

void PApplication::editDocument() {
  if (!documentPath_) return;
  auto* editor =
      static_cast<FNPath*>(FDefaultPool::get().getObject("App", "editorApp", "FNPath", 0));
  FString editorText;
  if (editor && FNFileSystem::global().exists(editor)) editorText = editor->getNativePath();
  // The document reaches the editor as one argument; the outcome is not reported.
  ShellOpenFile(editorText.text(), *documentPath_);
}

// -- Extraction ---------------------------------------------------------------------------

bool PApplication::useEmbeddedStructure(FNPath* pluginPath, FStream* stream) {
  CmBuffer buffer;
  if (!LoadEmbeddedStructure(buffer, pluginPath)) return false;
  if (UAlert::showWithDontAsk(tr(kEmbeddedQuestion), tr(kYes), tr(kNo), nullptr, nullptr) == 2)
    return false;
  const uint32 size = buffer.getFillSize();
  return static_cast<uint32>(stream->write(buffer.data(), size)) == size;
}

bool PApplication::writeParameterSkeleton(FNPath* pluginPath, FNPath* outputPath, bool mayProbe) {
  FNFileSystem& files = FNFileSystem::global();
  FStream* stream = files.createStream(outputPath, FFileSystem::kWrite, nullptr);
  if (!stream) return false;
  bool written = false;
  if (useEmbeddedStructure(pluginPath, stream)) {
    written = true;
  } else if (mayProbe && stream->writeString(skeleton::kOpening, false) > 0) {
    std::vector<PParamProbe::Parameter> parameters;
    lastProbe_ = probeWithProgress(pluginPath, parameters);
    if (lastProbe_ == PParamProbe::kComplete) {
      try {
        written = true;
        for (size_t i = 0; written && i < parameters.size(); ++i) {
          const std::string line =
              skeleton::paramLine(static_cast<int32>(i), parameters[i].name, parameters[i].label);
          written = stream->writeString(line.c_str(), false) == static_cast<int64>(line.size());
        }
      } catch (const std::bad_alloc&) {
        written = false;
      }
      written = written && stream->writeString(skeleton::kClosing, false) > 0;
    }
  }
  // A write that did not reach the disk is no document.
  return files.closeStream(stream) && written;
}

PParamProbe::Outcome PApplication::probeWithProgress(FNPath* plugin,
                                                     std::vector<PParamProbe::Parameter>& out) {
  // A probe that answers at once shows no window. One that takes longer gets a progress
  // window whose reports keep every window painting; its Cancel stops the probe.
  UProgressDialog* progress = nullptr;
  bool cancelled = false;
  const FString name = plugin ? plugin->getName() : FString();
  const int32 limit = probe_.getTimeLimit();
  FString text;
  text.printf(tr(kProbing), name.text());
  probe_.setWaiting([&](int32 elapsed) {
    if (!progress && elapsed >= kProgressDelay) {
      progress = new (std::nothrow) UProgressDialog(tr(kExtractTitle), &cancelled, 0);
      if (progress) {
        if (UView* button = UModalDialog::findControlWithTag(progress, UProgressDialog::kAbortTag))
          button->setTitle(tr(kCancel));
        if (mainWindow_) centerOver(progress, mainWindow_);
        progress->show();
      }
    }
    if (progress) {
      // The bar shows how much of its time the plug-in has had; each report lets the
      // windows paint and the Cancel be clicked.
      progress->setValue(limit > 0 ? static_cast<int32>(int64(elapsed) * 100 / limit) : 0);
      progress->setText(text.text());
    }
    return !cancelled;
  });
  const PParamProbe::Outcome outcome = probe_.run(plugin, out);
  probe_.setWaiting(nullptr);
  if (progress) {
    progress->close();
    progress->dropReference();
  }
  return outcome;
}

void PApplication::extractParameters(FNPath* pluginPath, bool mayProbe) {
  lastProbe_ = PParamProbe::kComplete;
  FNPath* plugin = pluginPath;
  if (plugin)
    plugin->addReference();
  else
    plugin = selectFile(tr(kExtractTitle), &getPlugInFileType());
  if (!plugin) return;
  FNPath* output = copyPath(*plugin);
  if (!output) {
    plugin->dropReference();
    return;
  }
  output->setFileType(GetParamXmlFileType());
  output->adjustExtension(true);
  FNFileSystem& files = FNFileSystem::global();
  if (files.exists(output)) {
    // An existing document is never overwritten: it opens as it is.
    loadDocument(output);
  } else if (writeParameterSkeleton(plugin, output, mayProbe)) {
    loadDocument(output);
  } else if (lastProbe_ == PParamProbe::kCancelled) {
    // The user stopped it: nothing to report, nothing left behind.
    if (files.exists(output)) files.deleteFile(output);
  } else {
    showFailure(tr(kExtractFailed), probeFailureReason(plugin));
    if (files.exists(output)) files.deleteFile(output);
  }
  output->dropReference();
  plugin->dropReference();
}

FString PApplication::probeFailureReason(FNPath* plugin) const {
  FString reason;
  switch (lastProbe_) {
    case PParamProbe::kComplete: break;
    case PParamProbe::kNoProgram:
      reason.printf("The probe program %s could not be started.", PParamProbe::programFileName());
      break;
    case PParamProbe::kNotLoaded: {
      reason = "The plug-in library could not be loaded.";
      // A library of the other word size is a common reason: say so.
      CmBuffer bytes;
      // (Only where no probe of the library's own word size took it.)
      const FString native = plugin ? plugin->getNativePath() : FString();
      const bool ownProbe = probe_.programFor(native.text()) == probe_.getProgram();
      if (plugin && ownProbe && loadsPeLibraries() && ReadFileToBuffer(bytes, plugin)) {
        const uint32 machine =
            peimage::Machine(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.getFillSize());
        const bool wide = sizeof(void*) == 8;
        if (machine == 0x8664 && !wide)
          reason =
              "The plug-in is a 64-bit library; this program's probe is 32-bit and cannot "
              "load it.";
        else if (machine == 0x14C && wide)
          reason =
              "The plug-in is a 32-bit library; this program's probe is 64-bit and cannot "
              "load it.";
      }
      break;
    }
    case PParamProbe::kNoEntry: reason = "The library exports no plug-in entry."; break;
    case PParamProbe::kEntryOutside:
      reason = "The library's plug-in entry lies in another library.";
      break;
    case PParamProbe::kNoEffect: reason = "The plug-in's entry gave no effect."; break;
    case PParamProbe::kCrashed:
      reason = "The plug-in crashed while it was asked for its parameters.";
      break;
    case PParamProbe::kTimedOut:
      reason.printf("The plug-in did not answer in time (%d seconds).",
                    probe_.getTimeLimit() / 1000);
      break;
    case PParamProbe::kBadResult: reason = "The plug-in's answers could not be read back."; break;
    case PParamProbe::kCancelled: break;
    case PParamProbe::kTooMany:
      reason.printf("The plug-in reports more than %d parameters.", probeprotocol::kMaxParameters);
      break;
  }
  return reason;
}

int32 RunApplication() {
  auto* application = new (std::nothrow) PApplication;
  if (!application) return 0;
  application->run();
  application->dropReference();
  return 0;
}
