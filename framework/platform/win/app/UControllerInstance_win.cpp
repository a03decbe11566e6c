/*
 * Lets one process per user act as the running instance and keeps the frame's rectangle in the
 * registry between runs. A starting process looks for an existing frame window, writes its command
 * line into that instance's named pipe and ends. The running process keeps a single pipe
 * listening, is woken by a posted window message, reads until the writer closes its end, listens
 * again and then passes the text to the application. The pipe, its pending connect and the
 * instance flags are file-level variables without locks. The handover comes before the frame and
 * the channel are created, and the channel is stopped before the frame is destroyed.
 */
#include "UControllerInstance_win.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FString.h"
#include "UApplication.h"
#include "UController.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include <cstring>
#include <sddl.h>
#include <vector>

static_assert(qxmapp::kCommandLineCommand == UApplication::kCommandLineCommand,
              "the frame hands the command line over as the application's message");

namespace qxmapp {
namespace {
bool gAllowSeveral = false;
// Also blocks writeFramePlacement, so a start that is about to end cannot overwrite the stored
// rectangle.
bool gSecondInstance = false;
// Tells a text deliberately set to empty from one not fetched yet; without it an empty setting
// would be replaced by the program's own line.
bool gCommandLineSet = false;
std::string gCommandLine;

HANDLE gPipe = INVALID_HANDLE_VALUE;
HANDLE gConnectEvent = nullptr;
// Must outlive listen(): a pending connect still writes into it after that function has returned.
OVERLAPPED gConnect{};
// True once a client is known to be connected; while it is false, receiveCommandLines asks the
// pending connect for its result.
bool gConnected = false;

// A command line longer than this is refused (not cut).
constexpr DWORD kMaxCommandLine = 32768;

// The SID of the process's user (a copy the caller frees with LocalFree), or null.
PSID userOfToken(HANDLE token) {
  DWORD size = 0;
  // Called without a buffer, this fails but reports the number of bytes needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  if (size == 0) return nullptr;
  std::vector<BYTE> buffer(size);
  if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return nullptr;
  PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
  // The SID lies inside the local buffer, which is gone on return, hence the copy.
  const DWORD length = GetLengthSid(sid);
  PSID copy = LocalAlloc(LMEM_FIXED, length);
  if (copy && !CopySid(length, copy, sid)) {
    LocalFree(copy);
    copy = nullptr;
  }
  return copy;
}

PSID userOfProcess(DWORD pid) {
  // The limited right is tried first because it is granted for more processes; the fuller one is
  // the fallback. A process or token that cannot be opened gives null.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return nullptr;
  HANDLE token = nullptr;
  PSID sid = nullptr;
  if (OpenProcessToken(process, TOKEN_QUERY, &token)) {
    sid = userOfToken(token);
    CloseHandle(token);
  }
  CloseHandle(process);
  return sid;
}

PSID currentUser() { return userOfProcess(GetCurrentProcessId()); }

bool sameUserAsMe(DWORD pid) {
  PSID mine = currentUser();
  PSID theirs = userOfProcess(pid);
  // An unknown user on either side counts as different, so a failed lookup refuses the exchange.
  const bool same = mine && theirs && EqualSid(mine, theirs);
  if (mine) LocalFree(mine);
  if (theirs) LocalFree(theirs);
  return same;
}

// The program's own command line without the program's name.
std::string ownCommandLine() {
  const char* line = GetCommandLineA();
  if (!line) return std::string();
  const char* p = line;
  // A quoted program name may contain blanks, so it ends at the closing quote: from "C:\My
  // Apps\x.exe" a.txt the result is a.txt. Quotes and blanks within the arguments stay as they
  // are.
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p) ++p;
  } else {
    while (*p && *p != ' ' && *p != '\t') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

void deliver(const std::string& text) {
  if (text.empty()) return;
  std::string line = text;
  // The long form of a path, where the system offers it.
  char longForm[MAX_PATH] = {0};
  // The whole line is taken as one path. If it names no existing file, the call returns 0 and the
  // text goes on unchanged; a result of MAX_PATH or more means the buffer was too small, and the
  // text is kept as well.
  const DWORD n = GetLongPathNameA(line.c_str(), longForm, MAX_PATH);
  if (n > 0 && n < MAX_PATH) line = longForm;
  UApplication* app = UApplication::getApplication();
  if (!app) return;
  // A visible frame comes forward for the document it is asked to open.
  IViewServices& controller = IViewServices::get();
  if (controller.getMode() == IViewServices::kModeMDI)
    if (HWND frame = static_cast<HWND>(controller.getFrameWindow())) {
      ShowWindow(frame, SW_RESTORE);
      SetForegroundWindow(frame);
    }
  FMessage message(kCommandLineCommand);
  message.setString("CommandLine", line.c_str());
  app->handleMessage(message);
}

// Starts waiting for the next client without blocking. True means either connected already or
// pending, and gConnected tells the two apart.
bool listen() {
  gConnected = false;
  std::memset(&gConnect, 0, sizeof gConnect);
  ResetEvent(gConnectEvent);
  gConnect.hEvent = gConnectEvent;
  if (ConnectNamedPipe(gPipe, &gConnect)) {
    gConnected = true;
    return true;
  }
  switch (GetLastError()) {
    // The client came in before ConnectNamedPipe was called: the call reports failure although the
    // connection is usable.
    case ERROR_PIPE_CONNECTED: gConnected = true; return true;
    case ERROR_IO_PENDING: return true;
    default: return false;
  }
}

// Everything the connected client wrote, until it closes its end; false when it wrote
// more than kMaxCommandLine, stalled for two seconds or the read failed.
bool readAll(std::string& out) {
  char chunk[4096];
  for (;;) {
    OVERLAPPED o{};
    o.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!o.hEvent) return false;
    DWORD got = 0;
    BOOL ok = ReadFile(gPipe, chunk, sizeof chunk, &got, &o);
    if (!ok && GetLastError() == ERROR_IO_PENDING) {
      // The two seconds apply to each read, not to the whole transfer.
      if (WaitForSingleObject(o.hEvent, 2000) != WAIT_OBJECT_0) {
        CancelIo(gPipe);
        // Waits for the cancelled read to finish, because it may still use chunk and o, which live
        // on this stack.
        GetOverlappedResult(gPipe, &o, &got, TRUE);
        CloseHandle(o.hEvent);
        return false;
      }
      ok = GetOverlappedResult(gPipe, &o, &got, FALSE);
    }
    // Fetched before CloseHandle, which may change the last error.
    const DWORD error = ok ? 0 : GetLastError();
    CloseHandle(o.hEvent);
    if (!ok && error == ERROR_BROKEN_PIPE) return true; // the writer closed: all is read
    if (!ok && error != ERROR_MORE_DATA) return false;
    // Eight full chunks of 4096 bytes make exactly 32768 and are accepted; one byte more is
    // refused. The caller must then ignore the part already in out.
    if (out.size() + got > kMaxCommandLine) return false;
    out.append(chunk, got);
  }
}
} // namespace

std::string applicationKey() {
  // Reader and writer of the placement both use this path, so changing it leaves earlier stored
  // placements unread.
  std::string key = "Software\\";
  key += FNPath::getCompanyName().text();
  key += "\\";
  key += UController::getAppKeyName().text();
  return key;
}

FramePlacement readFramePlacement() {
  FramePlacement place;
  // These defaults stand, with left and top 0, whenever the key or a valid record is absent.
  place.width = GetSystemMetrics(SM_CXMAXTRACK) - 20;
  place.height = GetSystemMetrics(SM_CYMAXTRACK) - 50;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, applicationKey().c_str(), 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return place;
  BYTE data[kPlacementSize + 4] = {0};
  DWORD size = sizeof data;
  DWORD type = 0;
  const LONG r = RegQueryValueExA(key, "Framewindow", nullptr, &type, data, &size);
  RegCloseKey(key);
  // Only a record of exactly 20 bytes counts.
  if (r != ERROR_SUCCESS || type != REG_BINARY || size != kPlacementSize) return place;
  int32 v[5];
  // The order of the five values must match the array in writeFramePlacement.
  std::memcpy(v, data, sizeof v);
  place.maximized = v[0];
  place.left = v[1];
  place.top = v[2];
  place.width = v[3];
  place.height = v[4];
  place.stored = true;
  URect desk;
  UDesktop::getDesktopRect(desk);
  // With a desktop of 0,0 to 1920,1080 the inner area is 50,50 to 1870,1030. A frame stored with
  // left 1900 misses it and moves to 0,0 with its width and height kept.
  const URect inner(desk.left + 50, desk.top + 50, desk.right - 50, desk.bottom - 50);
  const URect frame(place.left, place.top, place.left + place.width, place.top + place.height);
  if (!frame.intersects(inner)) {
    place.left = 0;
    place.top = 0;
  }
  return place;
}

bool writeFramePlacement(HWND frame) {
  if (!frame || gSecondInstance) return false;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  RECT r{};
  // In these states the window's current rectangle is not the one to restore, so the normal
  // rectangle is taken.
  if (IsZoomed(frame) || IsIconic(frame)) {
    if (!GetWindowPlacement(frame, &wp)) return false;
    r = wp.rcNormalPosition;
  } else if (!GetWindowRect(frame, &r)) {
    return false;
  }
  // A normal frame from 100,80 to 900,680 is stored as 0, 100, 80, 800, 600. A minimised frame
  // gets 0 in the first place, like a normal one.
  const int32 v[5] = {IsZoomed(frame) ? 1 : 0, r.left, r.top, r.right - r.left, r.bottom - r.top};
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, applicationKey().c_str(), 0, nullptr, 0, KEY_WRITE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG w = RegSetValueExA(key, "Framewindow", 0, REG_BINARY, reinterpret_cast<const BYTE*>(v),
                                kPlacementSize);
  RegCloseKey(key);
  return w == ERROR_SUCCESS;
}

void setAllowSeveralInstances(bool allow) { gAllowSeveral = allow; }

void setCommandLineText(const char* text) {
  // Null is stored as an empty text and still counts as set.
  gCommandLine = text ? text : "";
  gCommandLineSet = true;
}

const std::string& getCommandLineText() {
  if (!gCommandLineSet) {
    gCommandLine = ownCommandLine();
    gCommandLineSet = true;
  }
  return gCommandLine;
}

bool isSecondInstance() { return gSecondInstance; }

// Both processes must build the same name to meet. The user's SID at its end gives different users
// on one machine separate channels; without a SID the word "user" takes its place.
std::string channelName() {
  std::string name = "\\\\.\\pipe\\";
  name += FNPath::getCompanyName().text();
  name += ".";
  name += FNPath::getApplicationName().text();
  name += ".";
  PSID sid = currentUser();
  char* text = nullptr;
  if (sid && ConvertSidToStringSidA(sid, &text)) {
    name += text;
    LocalFree(text);
  } else {
    name += "user";
  }
  if (sid) LocalFree(sid);
  return name;
}

bool handOverToRunningInstance(const char* frameClass) {
  if (gAllowSeveral) return false;
  HWND running = FindWindowA(frameClass, nullptr);
  if (!running) return false;
  // Set before the pipe is tried, and taken back only when the pipe does not exist; other failures
  // still end this start.
  gSecondInstance = true;
  const std::string name = channelName();
  HANDLE pipe = INVALID_HANDLE_VALUE;
  for (int32 attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
    // The identification level lets the server learn who the client is but not act in its name.
    pipe = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PIPE_BUSY)
      WaitNamedPipeA(name.c_str(), 1000);
  }
  // A frame without its channel belongs to an instance that is ending (it closes the
  // channel before its frame): it takes nothing, so this start goes on as the first one
  // rather than ending with its command line handed to nobody.
  if (pipe == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
    gSecondInstance = false;
    return false;
  }
  // The pipe exists but could not be opened: this start still ends, with its command line
  // undelivered.
  if (pipe == INVALID_HANDLE_VALUE) return true;
  // The command line goes only to a process of the same user.
  ULONG server = 0;
  if (GetNamedPipeServerProcessId(pipe, &server) && sameUserAsMe(server)) {
    // The running instance is woken first: it reads while this one writes.
    PostMessageA(running, kCommandLineMessage, 0, 0);
    const std::string& line = getCommandLineText();
    DWORD written = 0;
    if (!line.empty())
      WriteFile(pipe, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  // Closing this end is what tells readAll that the line is complete.
  CloseHandle(pipe);
  return true;
}

bool startInstanceChannel(HWND) {
  if (gPipe != INVALID_HANDLE_VALUE) return true;
  // Only the current user may open the pipe.
  PSID user = currentUser();
  if (!user) return false;
  // ACCESS_ALLOWED_ACE already includes the first four bytes of the SID, so the sum is slightly
  // more than needed.
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user);
  std::vector<BYTE> aclBuffer(aclSize);
  PACL acl = reinterpret_cast<PACL>(aclBuffer.data());
  SECURITY_DESCRIPTOR sd;
  bool ok = InitializeAcl(acl, aclSize, ACL_REVISION) &&
            AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, user) &&
            InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
  if (ok) {
    // The descriptor only points to the list in aclBuffer, so both must live until the pipe is
    // created. FALSE keeps child processes from inheriting the handle.
    SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
    // The first instance of the name only: a pipe that someone else made first is never
    // used.
    gPipe =
        CreateNamedPipeA(channelName().c_str(),
                         PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                         kMaxCommandLine, 0, &sa);
  }
  LocalFree(user);
  if (gPipe == INVALID_HANDLE_VALUE) return false;
  gConnectEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // The event must exist before listen(), which resets it and attaches it to the pending connect.
  if (!gConnectEvent || !listen()) {
    stopInstanceChannel();
    return false;
  }
  return true;
}

// Also cleans up a half-started channel, and resets the variables so that startInstanceChannel can
// run again. CancelIo reaches only requests of the calling thread, so this belongs on the thread
// that called listen().
void stopInstanceChannel() {
  if (gPipe != INVALID_HANDLE_VALUE) {
    CancelIo(gPipe);
    CloseHandle(gPipe);
  }
  gPipe = INVALID_HANDLE_VALUE;
  if (gConnectEvent) CloseHandle(gConnectEvent);
  gConnectEvent = nullptr;
  gConnected = false;
}

void receiveCommandLines() {
  if (gPipe == INVALID_HANDLE_VALUE) return;
  if (!gConnected) {
    DWORD unused = 0;
    if (!GetOverlappedResult(gPipe, &gConnect, &unused, FALSE)) {
      // Not connected yet (a message 1066 without a writer): nothing to read.
      if (GetLastError() == ERROR_IO_INCOMPLETE) return;
    }
    // A connect that failed for another reason gets here too, so the pipe is still disconnected
    // and set listening again below.
    gConnected = true;
  }
  std::string text;
  ULONG client = 0;
  // The client's process is asked for while it is still connected. Its text is read in either case
  // but dropped unless the user matches.
  const bool trusted = GetNamedPipeClientProcessId(gPipe, &client) && sameUserAsMe(client);
  const bool read = readAll(text);
  DisconnectNamedPipe(gPipe);
  // Listening resumes before the text is delivered, so another start can connect while the
  // application is busy opening a document.
  listen();
  if (trusted && read) deliver(text);
}
} // namespace qxmapp
