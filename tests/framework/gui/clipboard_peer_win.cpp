// A second Windows program for the clipboard test: it writes or reads the clipboard the
// way other programs do.
//   put-raw FILE     the file's bytes as CF_TEXT in a block of exactly their size (no zero)
//   put-rtf TEXT     TEXT as "Rich Text Format" (with its zero), beside what is there
//   put-bitmap       a 4 x 4 bitmap as CF_BITMAP in place of what is there
//   get FILE         CF_TEXT into the file, cut at its zero or the block's end; exit 2 without
//   formats FILE     the clipboard's formats, one number a line ("rtf" for the registered one)
#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

namespace {
bool openClipboard() {
  for (int i = 0; i < 50; ++i) {
    if (OpenClipboard(nullptr)) return true;
    Sleep(20);
  }
  return false;
}

int putRaw(const char* file) {
  std::FILE* f = std::fopen(file, "rb");
  if (!f) return 3;
  std::string bytes;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
  std::fclose(f);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return 3;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  if (!openClipboard()) return 4;
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  return ok ? 0 : 5;
}

int putRtf(const char* text) {
  const size_t n = std::strlen(text) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n);
  if (!block) return 3;
  std::memcpy(GlobalLock(block), text, n);
  GlobalUnlock(block);
  if (!openClipboard()) return 4;
  const bool ok = SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), block) != nullptr;
  CloseClipboard();
  return ok ? 0 : 5;
}

int putBitmap() {
  const unsigned char bits[16 * 4] = {};
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, bits);
  if (!bitmap || !openClipboard()) return 4;
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  return ok ? 0 : 5;
}

int get(const char* file) {
  if (!openClipboard()) return 4;
  int code = 2;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    const SIZE_T size = GlobalSize(data);
    const char* p = static_cast<const char*>(GlobalLock(data));
    size_t length = 0;
    while (p && length < size && p[length]) ++length;
    if (std::FILE* f = std::fopen(file, "wb")) {
      if (length) std::fwrite(p, 1, length, f);
      std::fclose(f);
      code = 0;
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
  return code;
}

int formats(const char* file) {
  if (!openClipboard()) return 4;
  const UINT rtf = RegisterClipboardFormatA("Rich Text Format");
  std::FILE* f = std::fopen(file, "wb");
  for (UINT format = EnumClipboardFormats(0); f && format; format = EnumClipboardFormats(format)) {
    if (format == rtf)
      std::fprintf(f, "rtf\n");
    else
      std::fprintf(f, "%u\n", format);
  }
  if (f) std::fclose(f);
  CloseClipboard();
  return f ? 0 : 3;
}
} // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "put-raw" && argc > 2) return putRaw(argv[2]);
  if (mode == "put-rtf" && argc > 2) return putRtf(argv[2]);
  if (mode == "put-bitmap") return putBitmap();
  if (mode == "get" && argc > 2) return get(argv[2]);
  if (mode == "formats" && argc > 2) return formats(argv[2]);
  std::fprintf(
      stderr,
      "clipboard_peer: put-raw FILE | put-rtf TEXT | put-bitmap | get FILE | formats FILE\n");
  return 1;
}
