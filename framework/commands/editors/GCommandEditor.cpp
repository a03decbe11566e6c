#include "GCommandEditor.h"
#include "CmLinkedList.h"
#include "FClass.h"
#include "FFileType.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "GCommandEditController.h"
#include "GCommandManager.h"
#include "UDialogController.h"
#include "GKeyCommandFile.h"
#include "UFileSelector.h"
#include "UTranslatedFormat.h"
#include "UTranslator.h"

namespace {
CmObject* newEditor() { return new (std::nothrow) GCommandEditor; }
} // namespace

CM_DEFINE_CLASS(GCommandEditor, UModalDialog, newEditor, 0)

GCommandEditor::GCommandEditor() = default;

GCommandEditor::GCommandEditor(GCommandManager*)
    : UModalDialog(URect(0, 0, 540, 330), 0x3001, translateText("Key Commands")) {}

bool GCommandEditor::importKeyFile(GCommandManager& manager) {
  auto* types = new (std::nothrow) CmLinkedList;
  if (!types) return false;
  types->add(const_cast<FFileType*>(&gFileTypeKeyCommands));
  types->add(const_cast<FFileType*>(&gFileTypeMacroCommands));
  UFileSelector selector(UFileSelector::kOpenFile, translateText("Import Key Commands"), types, 0,
                         nullptr);
  types->dropReference();
  if (selector.run() < 1) return false;
  FNPath* chosen = selector.getSelectedPath(0);
  if (!chosen) return false;
  FStream* stream = FNFileSystem::global().openStream(chosen, FFileSystem::kRead, nullptr);
  if (!stream) return false;
  const bool macros =
      chosen->getFileType().getExtension().compare(gFileTypeMacroCommands.getExtension(), 0) == 0;
  const GKeyCommandFile::Result result = macros ? GKeyCommandFile::readMacroFile(*stream, manager)
                                                : GKeyCommandFile::readKeyFile(*stream, manager);
  FNFileSystem::global().closeStream(stream);
  if (result == GKeyCommandFile::kNotKeyFile)
    GCommandManager::showMessage("This is not a key commands file!");
  else if (result == GKeyCommandFile::kBadVersion)
    GCommandManager::showMessage("Can not import this version of key commands file!");
  return result == GKeyCommandFile::kRead;
}

int32 GCommandManager::openKeyCommandEditor(bool flag) {
  if (flag) return 0;
  auto* controller = new (std::nothrow) GCommandEditController(this, "KeyCommands");
  if (controller) {
    UDialogTemplate found;
    const bool hasTemplate = controller->getTemplate(found);
    if (hasTemplate) controller->runDialog(0x3001, translateText("Key Commands"));
    controller->dropReference();
    if (hasTemplate) return 0;
  }
  if (auto* editor = new (std::nothrow) GCommandEditor(this)) {
    editor->runModal();
    editor->dropReference();
  }
  return 0;
}
