// Another program's text on the system clipboard (natively xclip's, which keeps it until the
// clipboard changes hands), and the clipboard's text as another program reads it.
#pragma once
#include <memory>
#include <string>

namespace controltest {
class SystemClipboard {
public:
  SystemClipboard();
  SystemClipboard(const SystemClipboard&) = delete;
  SystemClipboard& operator=(const SystemClipboard&) = delete;
  ~SystemClipboard();
  void put(const std::string& text);
  std::string read();
  // True when another program can offer a text that the framework's 8-bit encoding cannot
  // hold: the Mac clipboard carries Unicode text; the Windows one offers the framework its
  // 8-bit text, which holds any bytes.
  static bool offersTextOutsideTheEncoding();

private:
  struct Offer;
  std::unique_ptr<Offer> offer_;
};
} // namespace controltest
