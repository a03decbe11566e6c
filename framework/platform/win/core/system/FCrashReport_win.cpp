/*
 * Writes crash reports to a log file, with two ways of catching a crash. The process-wide filter
 * set by install hands it to topLevelFilter; runGuarded instead marks a stretch of code on one
 * thread, and a vectored handler turns a crash there into a false answer once FCrashReport::filter
 * agrees. writeReport appends the fault's code, address, registers, code bytes and call stack,
 * taking the stack from IMAGEHLP.DLL or, failing that, from the chain of saved frame pointers.
 * install also collects the program path and link time that the report prints.
 */
#include "FCrashReport.h"
#include "CmDebug.h"
#include <cstdio>
#include <cstring>
#include <ctime>
#include <windows.h>
#include <imagehlp.h>

namespace {
// The handler object has no state of its own: one static instance, pointed at while installed.
struct Handler {};
Handler gTheHandler;
Handler* gHandler = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER gPrevious = nullptr;
DWORD gLinkTime = 0;
char gCodeText[1024];

// One guarded call on this thread: where the vectored handler sends execution after a
// report, and the exception chain to go back to.
struct Guard {
  void* jump[5] = {};
  // Guards nest on a thread; each remembers the one around it, and runGuarded puts that back after
  // a normal return and after a crash.
  Guard* outer = nullptr;
  void* exceptionList = nullptr;
};
// Kept per thread, so a crash on a thread without a guard is not taken for another thread's.
thread_local Guard* tGuard = nullptr;

// The 32-bit build chains frame handlers from the thread block; the chain goes back to
// where it stood at the guard. The 64-bit build has no such chain.
void* exceptionChain() {
#if defined(__i386__)
  void* chain = nullptr;
  asm volatile("movl %%fs:0, %0" : "=r"(chain));
  return chain;
#else
  return nullptr;
#endif
}

// guardHandler makes the crashed thread go on here as if this had been called at the fault. By
// then the system has finished with the exception, so this is ordinary code that can jump back
// into runGuarded. It must stay a function of its own, since __builtin_longjmp may not be used in
// the function that did the __builtin_setjmp.
__attribute__((noinline, noreturn)) void resumeInGuard() {
  Guard* g = tGuard;
#if defined(__i386__)
  // The jump does not restore this chain itself; without this line, handlers registered by
  // abandoned frames would stay linked to dead stack.
  asm volatile("movl %0, %%fs:0" : : "r"(g->exceptionList) : "memory");
#endif
  __builtin_longjmp(g->jump, 1);
}

// Hardware exceptions only: the system also raises exceptions for C++ throws, debug
// output and thread names, which are not crashes.
bool isGuardedCode(DWORD code) {
  // 0xC0000005, an access violation, passes by its top digit C; 0x80000003, a breakpoint, passes
  // by the first range; a code such as 0xE0000001 passes neither.
  return (code >= 0x80000001u && code <= 0x80000004u) || (code & 0xF0000000u) == 0xC0000000u;
}

// Vectored handlers run before the frame handlers, so whatever is not a guarded crash must be
// passed on. For one that is, filter decides, and only kExecuteHandler abandons the guarded code.
// The handler does not jump itself: it edits the saved registers and asks the system to continue
// with them.
LONG CALLBACK guardHandler(EXCEPTION_POINTERS* info) {
  if (!tGuard || !isGuardedCode(info->ExceptionRecord->ExceptionCode))
    return EXCEPTION_CONTINUE_SEARCH;
  if (FCrashReport::filter(info) != FCrashReport::kExecuteHandler) return EXCEPTION_CONTINUE_SEARCH;
  CONTEXT* c = info->ContextRecord;
#if defined(_WIN64)
  // Leaves 64 bytes below the old stack pointer untouched, then sets the alignment a function
  // expects at entry, as if a return address had just been pushed: 0x1008 becomes 0xFC8, then
  // 0xFC0 and finally 0xFB8. No return address is stored, as resumeInGuard does not return.
  c->Rsp = ((c->Rsp - 64) & ~DWORD64(15)) - 8;
  c->Rip = reinterpret_cast<DWORD64>(&resumeInGuard);
#else
  c->Esp = ((c->Esp - 64) & ~DWORD(15)) - 4;
  c->Eip = reinterpret_cast<DWORD>(&resumeInGuard);
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

LONG WINAPI processFilter(EXCEPTION_POINTERS* info) { return FCrashReport::topLevelFilter(info); }

class Log {
public:
  explicit Log(const char* path) {
    // OPEN_ALWAYS and the seek to the end add each report after the earlier ones. Write-through
    // sends each piece on to the disk without leaving it in the system's cache.
    file_ = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file_ != INVALID_HANDLE_VALUE) SetFilePointer(file_, 0, nullptr, FILE_END);
  }
  ~Log() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool isOpen() const { return file_ != INVALID_HANDLE_VALUE; }
  void put(const char* text) {
    DWORD written = 0;
    WriteFile(file_, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  }
  __attribute__((format(printf, 2, 3))) void print(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    put(buffer);
  }

private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// True only if the whole range lies in one committed region. VirtualQuery describes a single
// region, so a range that runs into the next one answers false even if that one is readable too.
bool isReadable(const void* address, size_t size) {
  MEMORY_BASIC_INFORMATION m;
  if (!VirtualQuery(address, &m, sizeof(m)) || m.State != MEM_COMMIT) return false;
  if (m.Protect & (PAGE_NOACCESS | PAGE_GUARD)) return false;
  const char* end = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
  return static_cast<const char*>(address) + size <= end;
}

bool isWritable(const void* address, size_t size) {
  MEMORY_BASIC_INFORMATION m;
  if (!VirtualQuery(address, &m, sizeof(m)) || m.State != MEM_COMMIT) return false;
  if (!(m.Protect &
        (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)))
    return false;
  const char* end = static_cast<const char*>(m.BaseAddress) + m.RegionSize;
  return static_cast<const char*>(address) + size <= end;
}

// Section number (from 1), offset in the section and module file name of an address.
void logicalAddress(const void* address, DWORD& section, uintptr_t& offset, char* module,
                    DWORD moduleSize) {
  section = 0;
  offset = 0;
  module[0] = 0;
  MEMORY_BASIC_INFORMATION m;
  // For a loaded module the allocation base is its load address, which is also its HMODULE. Memory
  // that belongs to no module fails the name lookup below and leaves the results zero and empty.
  if (!VirtualQuery(address, &m, sizeof(m)) || !m.AllocationBase) return;
  HMODULE base = static_cast<HMODULE>(m.AllocationBase);
  if (!GetModuleFileNameA(base, module, moduleSize)) {
    module[0] = 0;
    return;
  }
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (!isReadable(dos, sizeof(*dos)) || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(base) +
                                                       dos->e_lfanew);
  if (!isReadable(nt, sizeof(*nt))) return;
  // With a section loaded at 0x1000 and the address 0x1234 bytes above the base, the section's
  // number and the offset 0x234 come out. An address outside the sections keeps section 0, but the
  // module name is still filled in.
  uintptr_t rva = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(base);
  const IMAGE_SECTION_HEADER* s = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++s) {
    uintptr_t start = s->VirtualAddress;
    uintptr_t end =
        start + (s->SizeOfRawData > s->Misc.VirtualSize ? s->SizeOfRawData : s->Misc.VirtualSize);
    if (rva >= start && rva <= end) {
      section = i + 1;
      offset = rva - start;
      return;
    }
  }
}

// The text may lie in gCodeText, so it holds only until the next call. A code that exceptionName
// does not know is looked up in NTDLL's message table.
const char* codeName(DWORD code) {
  if (const char* name = FCrashReport::exceptionName(code)) return name;
  gCodeText[0] = 0;
  FormatMessageA(FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_HMODULE,
                 GetModuleHandleA("NTDLL.DLL"), code, 0, gCodeText, sizeof(gCodeText), nullptr);
  return gCodeText;
}

void writeRegisters(Log& log, const CONTEXT& c) {
#if defined(_WIN64)
  // The x86-64 registers in the same groups as the 32-bit form.
  const DWORD integer = CONTEXT_INTEGER, control = CONTEXT_CONTROL, segments = CONTEXT_SEGMENTS,
              floating = CONTEXT_FLOATING_POINT;
  // The CONTEXT_ constants also carry a bit for the processor type, which the context has set
  // whatever groups it holds. The mask 0xFFFF leaves just the group's own bits; without it each of
  // these tests would succeed.
  if (c.ContextFlags & integer & 0xFFFF) {
    log.put("\r\n");
    log.put("\r\nRegisters:\r\n");
    log.print("RAX=%.16llx RCX=%.16llx RDX=%.16llx RBX=%.16llx RSI=%.16llx RDI=  %.16llx\r\n",
              c.Rax, c.Rcx, c.Rdx, c.Rbx, c.Rsi, c.Rdi);
  }
  if (c.ContextFlags & control & 0xFFFF)
    log.print("RBP=%.16llx RIP=%.16llx RSP=%.16llx CS= %.8x SS= %.8x Flags=%.8lx \r\n", c.Rbp,
              c.Rip, c.Rsp, unsigned(c.SegCs), unsigned(c.SegSs),
              static_cast<unsigned long>(c.EFlags));
  if (c.ContextFlags & segments & 0xFFFF)
    log.print("DS= %.8x ES= %.8x FS= %.8x GS= %.8x\r\n", unsigned(c.SegDs), unsigned(c.SegEs),
              unsigned(c.SegFs), unsigned(c.SegGs));
  if (c.ContextFlags & floating & 0xFFFF) {
    log.put("\r\n");
    log.put("Float Save:\r\n");
    log.print(
        "Control Word=  %.8x Status Word=   %.8x Tag Word=%.8x\r\nError Offset=  %.8lx Error "
        "Selector=%.8x\r\n"
        "Data Offset=   %.8lx Data Selector= %.8x\r\nMxCsr=         %.8lx\r\n",
        unsigned(c.FltSave.ControlWord), unsigned(c.FltSave.StatusWord),
        unsigned(c.FltSave.TagWord), static_cast<unsigned long>(c.FltSave.ErrorOffset),
        unsigned(c.FltSave.ErrorSelector), static_cast<unsigned long>(c.FltSave.DataOffset),
        unsigned(c.FltSave.DataSelector), static_cast<unsigned long>(c.FltSave.MxCsr));
    log.put("\r\n");
  }
#else
  // 0x10002 & 0xFFFF leaves 2, the group's own bit.
  if (c.ContextFlags & 0x10002 & 0xFFFF) {
    log.put("\r\n");
    log.put("\r\nRegisters:\r\n");
    log.print("EAX=%.8lx ECX=%.8lx EDX=%.8lx EBX=%.8lx ESI=%.8lx EDI=  %.8lx\r\n", c.Eax, c.Ecx,
              c.Edx, c.Ebx, c.Esi, c.Edi);
  }
  if (c.ContextFlags & 0x10001 & 0xFFFF)
    log.print("EBP=%.8lx EIP=%.8lx ESP=%.8lx CS= %.8lx SS= %.8lx Flags=%.8lx \r\n", c.Ebp, c.Eip,
              c.Esp, c.SegCs, c.SegSs, c.EFlags);
  if (c.ContextFlags & 0x10004 & 0xFFFF)
    log.print("DS= %.8lx ES= %.8lx FS= %.8lx GS= %.8lx\r\n", c.SegDs, c.SegEs, c.SegFs, c.SegGs);
  if (c.ContextFlags & 0x10008 & 0xFFFF) {
    log.put("\r\n");
    log.put("Float Save:\r\n");
    log.print(
        "Control Word=  %.8lx Status Word=   %.8lx Tag Word=%.8lx\r\nError Offset=  %.8lx Error "
        "Selector=%.8lx\r\n"
        "Data Offset=   %.8lx Data Selector= %.8lx\r\nCr0NpxState=   %.8lx\r\n",
        c.FloatSave.ControlWord, c.FloatSave.StatusWord, c.FloatSave.TagWord,
        c.FloatSave.ErrorOffset, c.FloatSave.ErrorSelector, c.FloatSave.DataOffset,
        c.FloatSave.DataSelector, c.FloatSave.Cr0NpxState);
    log.put("\r\n");
  }
#endif
}

void writeCodeBytes(Log& log, const void* address) {
  log.put("Bytes at CS:EIP:\r\n");
  const unsigned char* p = static_cast<const unsigned char*>(address);
  // Memory that cannot be read is shown as "??".
  bool readable = isReadable(p, 32);
  for (int line = 0; line < 2; ++line) {
    // Room for 16 times three characters, CR LF and the closing zero: 51 bytes, filled exactly.
    char text[16 * 3 + 3] = "";
    for (int i = 0; i < 16; ++i) {
      char one[4];
      if (readable)
        std::snprintf(one, sizeof(one), "%.2x ", p[line * 16 + i]);
      else
        std::snprintf(one, sizeof(one), "?? ");
      std::strcat(text, one);
    }
    std::strcat(text, "\r\n");
    log.put(text);
  }
}

// Follows saved frame pointers: the word at frame is the caller's frame and the word above it the
// return address. Each pass prints before it tests, so the fault address is listed even when frame
// is unusable.
void writeFrameChain(Log& log, uintptr_t pc, uintptr_t frame) {
  log.put("\r\nCall stack:\r\n");
  log.put("Address   Frame     Logical addr  Module\r\n");
  for (int depth = 0; depth < 256; ++depth) {
    DWORD section = 0;
    uintptr_t offset = 0;
    char module[MAX_PATH];
    logicalAddress(reinterpret_cast<void*>(pc), section, offset, module, sizeof(module));
    log.print("%08llX  %08llX  %04lX:%08llX %s\r\n", static_cast<unsigned long long>(pc),
              static_cast<unsigned long long>(frame), static_cast<unsigned long>(section),
              static_cast<unsigned long long>(offset), module);
    if (!isWritable(reinterpret_cast<void*>(frame), 2 * sizeof(uintptr_t))) break;
    const uintptr_t* words = reinterpret_cast<const uintptr_t*>(frame);
    uintptr_t next = words[0];
    pc = words[1];
    // The stack grows downwards, so a caller's frame must lie higher. Requiring that also keeps a
    // damaged chain from going round in a loop.
    if (next % 4 != 0 || next <= frame ||
        !isWritable(reinterpret_cast<void*>(next), 2 * sizeof(uintptr_t)))
      break;
    frame = next;
  }
  log.put("\r\n");
}

// The image-help library's names of this build's width: the 32-bit build uses the plain
// entries, the 64-bit build their 64-bit forms (machine type 332 or 0x8664).
#if defined(_WIN64)
const char* const kWalkNames[6] = {"SymInitialize",      "SymCleanup",
                                   "StackWalk64",        "SymFunctionTableAccess64",
                                   "SymGetModuleBase64", "SymGetSymFromAddr64"};
const DWORD kMachine = IMAGE_FILE_MACHINE_AMD64;
#else
const char* const kWalkNames[6] = {"SymInitialize",    "SymCleanup",
                                   "StackWalk",        "SymFunctionTableAccess",
                                   "SymGetModuleBase", "SymGetSymFromAddr"};
const DWORD kMachine = IMAGE_FILE_MACHINE_I386;
#endif
using WalkAddress = decltype(STACKFRAME::AddrPC.Offset);
using SymInitializeFn = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
using SymCleanupFn = BOOL(WINAPI*)(HANDLE);
using StackWalkFn = BOOL(WINAPI*)(DWORD, HANDLE, HANDLE, STACKFRAME*, PVOID,
                                  PREAD_PROCESS_MEMORY_ROUTINE, PFUNCTION_TABLE_ACCESS_ROUTINE,
                                  PGET_MODULE_BASE_ROUTINE, PTRANSLATE_ADDRESS_ROUTINE);
using SymFromAddrFn = BOOL(WINAPI*)(HANDLE, WalkAddress, WalkAddress*, IMAGEHLP_SYMBOL*);

template <typename T>
T procedure(HMODULE library, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// False when the library or one of its entries is missing (the caller then walks the
// frame-pointer chain).
bool writeImageHelpStack(Log& log, const CONTEXT& context) {
  HMODULE library = LoadLibraryA("IMAGEHLP.DLL");
  if (!library) return false;
  auto symInitialize = procedure<SymInitializeFn>(library, kWalkNames[0]);
  auto symCleanup = procedure<SymCleanupFn>(library, kWalkNames[1]);
  auto stackWalk = procedure<StackWalkFn>(library, kWalkNames[2]);
  auto tableAccess = procedure<PFUNCTION_TABLE_ACCESS_ROUTINE>(library, kWalkNames[3]);
  auto moduleBase = procedure<PGET_MODULE_BASE_ROUTINE>(library, kWalkNames[4]);
  auto symFromAddr = procedure<SymFromAddrFn>(library, kWalkNames[5]);
  HANDLE process = GetCurrentProcess();
  // symInitialize is called last, only when the entries were all found, so this way out needs no
  // symCleanup.
  if (!symInitialize || !symCleanup || !stackWalk || !tableAccess || !moduleBase || !symFromAddr ||
      !symInitialize(process, nullptr, TRUE)) {
    FreeLibrary(library);
    return false;
  }
  log.put("\r\nCall stack:\r\n");
  log.put("Address   Frame\r\n");
  CONTEXT copy = context; // the walk changes the context it is given
  STACKFRAME frame;
  std::memset(&frame, 0, sizeof(frame));
#if defined(_WIN64)
  frame.AddrPC.Offset = copy.Rip;
  frame.AddrStack.Offset = copy.Rsp;
  frame.AddrFrame.Offset = copy.Rbp;
#else
  frame.AddrPC.Offset = copy.Eip;
  frame.AddrStack.Offset = copy.Esp;
  frame.AddrFrame.Offset = copy.Ebp;
#endif
  frame.AddrPC.Mode = AddrModeFlat;
  frame.AddrStack.Mode = AddrModeFlat;
  frame.AddrFrame.Mode = AddrModeFlat;
  // IMAGEHLP_SYMBOL ends in its name, so the 512 extra bytes give the name its room; MaxNameLength
  // tells the library that size.
  alignas(IMAGEHLP_SYMBOL) unsigned char symbolSpace[sizeof(IMAGEHLP_SYMBOL) + 512];
  for (int depth = 0; depth < 256; ++depth) {
    // The first call yields the frame of the fault itself, each later one its caller.
    if (!stackWalk(kMachine, process, GetCurrentThread(), &frame, &copy, nullptr, tableAccess,
                   moduleBase, nullptr))
      break;
#if defined(_WIN64)
    // Code built without frame pointers has frame address 0 on x86-64: the walk ends at
    // the end of the return addresses instead.
    if (frame.AddrPC.Offset == 0) break;
#else
    if (frame.AddrFrame.Offset == 0) break;
#endif
    log.print("%08llX  %08llX  ", static_cast<unsigned long long>(frame.AddrPC.Offset),
              static_cast<unsigned long long>(frame.AddrFrame.Offset));
    std::memset(symbolSpace, 0, sizeof(symbolSpace));
    auto* symbol = reinterpret_cast<IMAGEHLP_SYMBOL*>(symbolSpace);
    symbol->SizeOfStruct = sizeof(IMAGEHLP_SYMBOL);
    symbol->MaxNameLength = 512;
    WalkAddress displacement = 0;
    if (symFromAddr(process, frame.AddrPC.Offset, &displacement, symbol)) {
      log.print("%s+%llX\r\n", symbol->Name, static_cast<unsigned long long>(displacement));
    } else {
      DWORD section = 0;
      uintptr_t offset = 0;
      char module[MAX_PATH];
      logicalAddress(reinterpret_cast<void*>(static_cast<uintptr_t>(frame.AddrPC.Offset)), section,
                     offset, module, sizeof(module));
      log.print("%04lX:%08llX %s\r\n", static_cast<unsigned long>(section),
                static_cast<unsigned long long>(offset), module);
    }
  }
  // Has to come before FreeLibrary, since the function lies in that library.
  symCleanup(process);
  FreeLibrary(library);
  log.put("\r\n");
  // True even if no frame was printed, so writeReport then adds no frame chain.
  return true;
}

void computeProgramFacts() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, sizeof(path));
  FCrashReport::setProgramPath(path);
  gLinkTime = 0;
  auto* base = reinterpret_cast<const IMAGE_DOS_HEADER*>(GetModuleHandleA(nullptr));
  if (base && base->e_magic == IMAGE_DOS_SIGNATURE) {
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(reinterpret_cast<const char*>(base) +
                                                         base->e_lfanew);
    if (nt->Signature == IMAGE_NT_SIGNATURE) gLinkTime = nt->FileHeader.TimeDateStamp;
  }
}
} // namespace

void FCrashReport::install() {
  // Without this check a second call would store processFilter itself as gPrevious, and the real
  // earlier filter would be lost.
  if (gHandler) return;
  gHandler = &gTheHandler;
  gPrevious = SetUnhandledExceptionFilter(processFilter);
  computeProgramFacts();
}

void FCrashReport::uninstall() {
  if (!gHandler) return;
  SetUnhandledExceptionFilter(gPrevious);
  gPrevious = nullptr;
  gHandler = nullptr;
}

// Differs from uninstall in not asking gHandler first; with nothing installed gPrevious is null,
// which selects the system's default handling.
void FCrashReport::restoreFilter() {
  SetUnhandledExceptionFilter(gPrevious);
  gPrevious = nullptr;
  gHandler = nullptr;
}

bool FCrashReport::isInstalled() { return gHandler != nullptr; }

uint32 FCrashReport::codeOf(void* exceptionInformation) {
  auto* info = static_cast<EXCEPTION_POINTERS*>(exceptionInformation);
  return info && info->ExceptionRecord ? info->ExceptionRecord->ExceptionCode : 0;
}

bool FCrashReport::showNotice(const char* text) {
  // Only Cancel answers false; a box that could not be shown answers true.
  return MessageBoxA(nullptr, text, nullptr, MB_OKCANCEL | MB_ICONSTOP | MB_TOPMOST) != IDCANCEL;
}

int32 FCrashReport::callPreviousFilter(void* exceptionInformation) {
  if (!gPrevious) return kExecuteHandler;
  return gPrevious(static_cast<EXCEPTION_POINTERS*>(exceptionInformation));
}

// Does nothing without an exception record, a log path or a log file that opens. The parts are
// written one by one, so those already written stay in the file if a later one fails.
void FCrashReport::writeReport(void* exceptionInformation) {
  auto* info = static_cast<EXCEPTION_POINTERS*>(exceptionInformation);
  if (!info || !info->ExceptionRecord || !getLogPath()[0]) return;
  Log log(getLogPath());
  if (!log.isOpen()) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char line[1024];
  log.put("\r\n===================================================================\r\n");
  formatHeaderLine(line, sizeof(line), now.wDay, now.wMonth, now.wYear, now.wHour, now.wMinute);
  log.put(line);
  log.put("-------------------------------------------------------------------\r\n");
  if (gLinkTime) {
    time_t stamp = static_cast<time_t>(gLinkTime);
    const char* date = std::ctime(&stamp);
    if (date && *date) {
      char text[32];
      // std::ctime follows its 24 characters with a line feed; the precision cuts it off.
      std::snprintf(text, sizeof(text), "%.24s", date);
      log.print("Timestamp is %8lx (%s)", static_cast<unsigned long>(gLinkTime), text);
      log.print("\r\n%s", getProgramPath());
      log.put("\r\n-------------------------------------------------------------------\r\n");
    }
  }
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  log.print("Exception code: %08lX %s\r\n", static_cast<unsigned long>(record.ExceptionCode),
            codeName(record.ExceptionCode));
  DWORD section = 0;
  uintptr_t offset = 0;
  char module[MAX_PATH];
  logicalAddress(record.ExceptionAddress, section, offset, module, sizeof(module));
  log.print("Fault address:  %08llX %02lX:%08llX %s",
            static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(record.ExceptionAddress)),
            static_cast<unsigned long>(section), static_cast<unsigned long long>(offset), module);
  if (info->ContextRecord) {
    writeRegisters(log, *info->ContextRecord);
    writeCodeBytes(log, record.ExceptionAddress);
    // The frame chain is only the fallback, for when the library or one of its entries cannot be
    // used.
    if (writeImageHelpStack(log, *info->ContextRecord)) return;
    CmDebugOutput("IMAGEHLP.DLL or its exported procs not found");
#if defined(_WIN64)
    writeFrameChain(log, info->ContextRecord->Rip, info->ContextRecord->Rbp);
#else
    writeFrameChain(log, info->ContextRecord->Eip, info->ContextRecord->Ebp);
#endif
  }
}

// Runs body and answers true, or answers false without assigning result if body crashed and filter
// chose to abandon it. Frames between the fault and this call are dropped without running
// destructors, so locks or memory they hold are not released.
bool FCrashReport::runGuarded(Body body, void* argument, int32& result) {
  // The static makes the registration happen once for the process; the 1 puts the handler first in
  // line.
  static PVOID handler = AddVectoredExceptionHandler(1, guardHandler);
  (void)handler;
  Guard guard;
  guard.outer = tGuard;
  guard.exceptionList = exceptionChain();
  // Answers 0 on the first pass and 1 when resumeInGuard jumps back here.
  if (__builtin_setjmp(guard.jump)) {
    tGuard = guard.outer;
    return false;
  }
  // Set only now that jump is filled: a crash before this point must not jump through an unset
  // buffer.
  tGuard = &guard;
  result = body(argument);
  tGuard = guard.outer;
  return true;
}
