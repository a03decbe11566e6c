// Windows bodies of the browser object: the browser command from the registry or the
// program registered for ".htm" files, the shell's open verb, and Simple MAPI for mail.
#include <winsock2.h>
#include <windows.h>
#include <mapi.h>
#include <shellapi.h>
#include "CmContainer.h"
#include "FNPath.h"
#include "FPath.h"
#include "FRegistry.h"
#include "FSystemRandom.h"
#include "GHTMLBrowser.h"
#include <string>
#include <vector>

namespace {
// One argument of a command line as the C runtime reads it back.
std::string quoted(const std::string& argument) {
  // An argument with no space, tab or quote passes unchanged, so a plain path keeps its single
  // backslashes. An empty one falls through and becomes a pair of quotes, as it would otherwise
  // vanish from the line.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string out = "\"";
  size_t slashes = 0;
  for (char c : argument) {
    // Backslashes are counted and held back, because how they must be written depends on the
    // character after them.
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Before a quote the run is doubled and one more backslash escapes the quote, so one backslash
    // and a quote become three backslashes and the quote. Before any other character the run is
    // written as it was.
    out.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  // A run at the end stands before the closing quote and is doubled, or its last backslash would
  // escape that quote.
  out.append(2 * slashes, '\\');
  return out + "\"";
}

// The command goes in as it stands, with whatever quotes it carries; only the address is quoted
// here. True means that the process started, not that the page opened.
bool launch(const FString& command, const char* address) {
  std::string line = std::string(command.text()) + " " + quoted(address);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return false;
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return true;
}

// ShellExecuteA returns a number dressed as a handle: above 32 is success, 32 and below are error
// codes.
bool shellOpen(const char* file, const char* folder) {
  const HINSTANCE r = ShellExecuteA(nullptr, "open", file, nullptr, folder, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(r) > 32;
}

// The program that opens ".htm" files, asked with an empty file of a name no one can guess.
FString htmOpener() {
  char folder[MAX_PATH + 1] = {};
  unsigned char random[12];
  // GetTempPathA ends the folder with a backslash, so the file name can be appended directly. The
  // empty result of a failure makes openNative fall back to the shell.
  if (!GetTempPathA(MAX_PATH, folder) || !FillSystemRandom(random, sizeof random)) return FString();
  std::string path = folder;
  path += "qxm-";
  static const char digits[] = "0123456789abcdef";
  // Each byte gives two digits, high half first: 0xA7 adds "a7", and the 12 bytes make 24 digits.
  for (unsigned char b : random) {
    path += digits[b >> 4];
    path += digits[b & 15];
  }
  path += ".htm";
  // CREATE_NEW fails if the name exists, so the deletion below can only hit the file made here.
  // The file must exist while FindExecutableA looks at it, but need not stay open.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (file == INVALID_HANDLE_VALUE) return FString();
  CloseHandle(file);
  char program[MAX_PATH + 1] = {};
  const bool found =
      reinterpret_cast<INT_PTR>(FindExecutableA(path.c_str(), nullptr, program)) > 32;
  DeleteFileA(path.c_str());
  if (!found) return FString();
  return FString(quoted(program).c_str());
}
} // namespace

// Kinds 2 and 3, and a search that finds nothing, leave the command empty, which openNative takes
// as a request for the shell's default.
void GHTMLBrowser::findBrowserCommand() {
  command_ = "";
  if (kind_ == 1) {
    command_ = htmOpener();
  } else if (kind_ != 2 && kind_ != 3) {
    FRegistry registry;
    FString text;
    const FPath key("Software\\Classes\\HtmlDefBrowser\\shell\\open\\command\\", FPath::kFolder);
    // The command ends in its placeholder for the address (" %1"), which goes.
    if (registry.readString(FRegistry::kLocalMachine, key, text) && text.length() > 3)
      command_ = FString(text, text.length() - 3);
  }
}

bool GHTMLBrowser::openNative(const char* address) {
  return command_.isEmpty() ? shellOpen(address, nullptr) : launch(command_, address);
}

// The file's folder is passed as the working directory, or null if there is none. An anchor needs
// the address form, since a bare path has no place for "#".
bool GHTMLBrowser::openFileNative(const FNPath& path, const char* anchor) {
  const FString native = path.getNativePath();
  FString folder;
  path.getFolder(folder);
  if (!anchor) return shellOpen(native.text(), folder.isEmpty() ? nullptr : folder.text());
  FString address;
  address.printf("file:///%s#%s", native.text(), anchor);
  return shellOpen(address.text(), folder.isEmpty() ? nullptr : folder.text());
}

bool GHTMLBrowser::sendMailNative(const char* address, const char* subject, const char* text,
                                  const CmContainer* attachments) {
  HMODULE library = LoadLibraryA("MAPI32.DLL");
  if (!library) return false;
  auto sendMail = reinterpret_cast<LPMAPISENDMAIL>(
      reinterpret_cast<void*>(GetProcAddress(library, "MAPISendMail")));
  auto logon =
      reinterpret_cast<LPMAPILOGON>(reinterpret_cast<void*>(GetProcAddress(library, "MAPILogon")));
  auto logoff = reinterpret_cast<LPMAPILOGOFF>(
      reinterpret_cast<void*>(GetProcAddress(library, "MAPILogoff")));
  bool sent = false;
  if (sendMail && logon && logoff) {
    // The MAPI structures take writable char pointers, so the texts are copied into strings that
    // live until the send has returned. Null texts become empty ones.
    std::string to = address ? address : "";
    MapiRecipDesc recipient = {};
    recipient.ulRecipClass = MAPI_TO;
    recipient.lpszName = &to[0];
    recipient.lpszAddress = &to[0];
    // The native paths among the first entries, up to the first that is none.
    std::vector<std::string> paths;
    // The loop stops rather than skips: path, path, other, path attaches two files.
    for (int32 i = 0; attachments && i < attachments->count(); ++i) {
      CmObject* entry = attachments->at(i);
      if (!entry || !entry->isTypeOf("FNPath")) break;
      paths.emplace_back(static_cast<FNPath*>(entry)->getNativePath().text());
    }
    // The entries point into the strings of paths, so this comes after that vector has stopped
    // growing; a later reallocation could leave the pointers dangling.
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      files[i] = {};
      // Position -1 tells MAPI that the attachment has no set place within the text.
      files[i].nPosition = static_cast<ULONG>(-1);
      files[i].lpszPathName = &paths[i][0];
    }
    std::string subjectText = subject ? subject : "", bodyText = text ? text : "";
    MapiMessage message = {};
    message.lpszSubject = &subjectText[0];
    message.lpszNoteText = &bodyText[0];
    message.nRecipCount = address ? 1 : 0;
    message.lpRecips = address ? &recipient : nullptr;
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();
    LHANDLE session = 0;
    // The logon may show its own window, and only a session that was opened is logged off. With
    // MAPI_DIALOG the user sees the message first, and cancelling it makes the result false.
    if (logon(0, nullptr, nullptr, MAPI_LOGON_UI, 0, &session) == SUCCESS_SUCCESS) {
      sent = sendMail(session, 0, &message, MAPI_DIALOG, 0) == SUCCESS_SUCCESS;
      logoff(session, 0, 0, 0);
    }
  }
  FreeLibrary(library);
  return sent;
}
