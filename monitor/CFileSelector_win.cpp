// The Windows file dialogs of the monitor's file selector (ANSI forms).
#include "CFileSelector.h"

#include "Lisquant.h"

#include <windows.h>
#include <commdlg.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The record of the dialog that is open (the dialogs are modal, one at a time).
const QxmFileSelect* openRecord = nullptr;

UINT_PTR CALLBACK saveHook(HWND dialog, UINT message, WPARAM /*wParam*/, LPARAM lParam) {
    if (message != WM_NOTIFY)
        return 0;
    const OFNOTIFYA* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (!notify || notify->hdr.code != CDN_FOLDERCHANGE)
        return 0;
    HWND parent = GetParent(dialog);
    char folder[MAX_PATH] = "";
    SendMessageA(parent, CDM_GETFOLDERPATH, sizeof(folder), reinterpret_cast<LPARAM>(folder));
    char base[1024] = "";
    if (openRecord && openRecord->title[0]) {
        std::snprintf(base, sizeof(base), "%.1023s", openRecord->title);
    } else {
        GetWindowTextA(parent, base, sizeof(base));
        // The dialog's own title, cut before the character ahead of its first "-".
        if (char* dash = std::strchr(base, '-'))
            *(dash > base ? dash - 1 : dash) = 0;
    }
    char title[2048];
    std::snprintf(title, sizeof(title), "%s - [%s]", base, folder);
    SetWindowTextA(parent, title);
    return 0;
}

HINSTANCE moduleInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&saveHook), &module);
    return module;
}

HWND ownerWindow(AudioEffectX* effect) {
    if (!effect)
        return nullptr;
    LisquantEditorLink* editor = dynamic_cast<LisquantEditorLink*>(effect->getEditor());
    return editor ? static_cast<HWND>(editor->frameWindow()) : nullptr;
}

} // namespace

int32 CFileSelector::showPlatformDialog(QxmFileSelect* record) {
    if (record->command != 0 && record->command != 1)
        return 0;
    bool save = record->command == 1;
    char filter[4096];
    if (!buildFilter(*record, save, filter, sizeof(filter)))
        return 0;
    char fileName[1024] = "";
    char fileTitle[64] = "";
    char defaultExtension[9] = "";
    if (save && record->fileTypes && record->nbFileTypes > 0)
        std::snprintf(defaultExtension, sizeof(defaultExtension), "%.8s", record->fileTypes[0].dosType);
    char title[1024];
    std::snprintf(title, sizeof(title), "%.1023s", record->title);

    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof(ofn));
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = ownerWindow(effect);
    ofn.hInstance = moduleInstance();
    ofn.lpstrFilter = filter[0] ? filter : nullptr;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = fileName;
    ofn.nMaxFile = sizeof(fileName) - 1;
    ofn.lpstrFileTitle = fileTitle;
    ofn.nMaxFileTitle = sizeof(fileTitle);
    ofn.lpstrInitialDir = record->initialPath;
    ofn.lpstrTitle = title[0] ? title : nullptr;
    BOOL chosen;
    openRecord = record;
    if (save) {
        ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING;
        ofn.lpfnHook = saveHook;
        ofn.lpstrDefExt = defaultExtension[0] ? defaultExtension : nullptr;
        chosen = GetSaveFileNameA(&ofn);
    } else {
        ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_ENABLESIZING;
        chosen = GetOpenFileNameA(&ofn);
    }
    openRecord = nullptr;
    if (!chosen)
        return 0;
    std::size_t n = std::strlen(fileName);
    if (record->returnPath) {
        // The caller's buffer must hold the whole name: a cut name would name another file.
        if (record->sizeReturnPath <= 0 || n >= static_cast<std::size_t>(record->sizeReturnPath))
            return 0;
        std::memcpy(record->returnPath, fileName, n + 1);
    } else {
        char* copy = static_cast<char*>(std::malloc(n + 1));
        if (!copy)
            return 0;
        std::memcpy(copy, fileName, n + 1);
        record->returnPath = copy;
        record->sizeReturnPath = static_cast<int32>(n + 1);
        record->reserved = 1;
    }
    record->nbReturnPath = 1;
    return 1;
}
