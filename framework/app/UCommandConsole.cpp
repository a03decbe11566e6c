/*
 * Runs a command line on top of the cells of a text console. Typed characters go through the base
 * console's write into the screen buffer; Return reads the line back from the cells between
 * inputStart_ and the cursor, stores it in the history and offers it to the delegate, then to the
 * built-in commands. showPrompt sets inputStart_ and resets inputEnd_, so it has to run before a
 * line is typed: erasing, cursor moves and the recall of older lines all rely on these two
 * positions.
 */
#include "UCommandConsole.h"
#include "FClass.h"
#include "FMessage.h"
#include "FMessenger.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "UApplication.h"
#include "UTranslatedFormat.h"
#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Written out so that the result depends neither on the locale nor on the sign of char.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* applicationName() {
  UApplication* app = UApplication::getApplication();
  return app ? app->getName().text() : "Application";
}
} // namespace

// History and arguments ----------------------------------------------------------------

CM_DEFINE_CLASS(UCommandHistory, CmObject, nullptr, 0)

void UCommandHistory::add(const char* text) {
  if (!text) return;
  recall_ = -1;
  // An equal entry goes first, so a repeated line moves to the front instead of filling the
  // history. With capacity 10 and ten other entries, the loop drops the oldest and the insert
  // makes it ten again.
  entries_.erase(std::remove(entries_.begin(), entries_.end(), std::string(text)), entries_.end());
  while (!entries_.empty() && static_cast<int32>(entries_.size()) >= capacity_) entries_.pop_back();
  if (capacity_ > 0) entries_.insert(entries_.begin(), text);
}

const char* UCommandHistory::previous() {
  if (entries_.empty()) return nullptr;
  // -1 means no recall since the last add. With three entries the calls give 0, 1, 2 and then 0
  // again.
  recall_ = recall_ < 0 ? 0 : (recall_ + 1) % static_cast<int32>(entries_.size());
  return entries_[static_cast<size_t>(recall_)].c_str();
}

UCommandArguments::UCommandArguments(const char* line) {
  if (!line) return;
  std::string word;
  for (const char* p = line; *p; ++p) {
    if (isSpace(*p)) {
      if (!word.empty()) words_.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  // A line that does not end in white space still has its last word here.
  if (!word.empty()) words_.push_back(word);
}

// The console ---------------------------------------------------------------------------

CM_DEFINE_CLASS(UCommandConsole, UConsole, nullptr, 0)

UCommandConsole::UCommandConsole(ICommandInterpreter* delegate, const char* prompt,
                                 const char* title, int32 flags)
    : UConsole(title, flags), delegate_(delegate) {
  if (prompt && *prompt) {
    prompt_ = prompt;
  } else {
    prompt_ = applicationName();
    prompt_.append(">");
  }
  FString folder;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, folder)) currentFolder_ = folder.text();
}

UCommandConsole::~UCommandConsole() {
  if (delegate_) delegate_->dispose();
}

int32 UCommandConsole::linear(const ConsolePoint& p) const {
  // Counts the cells row by row, so that an input wrapped over several rows is one range: with 80
  // columns, row 2, column 5 is 165.
  return p.v * getBuffer().getColumns() + p.h;
}

void UCommandConsole::openWindow(const URect* rect) {
  if (getView()) return;
  clear();
  info();
  newLine();
  showPrompt();
  UConsole::openWindow(rect);
}

// A typed character 8 gets here through putCharacter, which drops it when the answer is false.
bool UCommandConsole::backspace() {
  ConsolePoint cursor;
  getCursor(cursor);
  // The prompt cannot be erased.
  if (inputStart_.v >= cursor.v && inputStart_.h >= cursor.h) return false;
  return UConsole::backspace();
}

void UCommandConsole::keyInput(uint32 character) {
  ConsolePoint cursor;
  if (character != 10) {
    UConsole::keyInput(character);
    getCursor(cursor);
    // The cursor may have moved back, so the furthest position is kept; a recall blanks up to it.
    inputEnd_ = std::max(inputEnd_, linear(cursor));
    return;
  }
  getCursor(cursor);
  // The line: the cells from the input's start up to the cursor.
  std::string line;
  const int32 columns = getBuffer().getColumns();
  for (int32 i = linear(inputStart_); i < linear(cursor); ++i) {
    const uint32 ch = getBuffer().at(i % columns, i / columns).character;
    if (ch == 0 || ch == 10) continue;
    char text[5];
    encode(ch, text);
    line += text;
  }
  size_t first = 0;
  while (first < line.size() && isSpace(line[first])) ++first;
  size_t last = line.size();
  while (last > first && isSpace(line[last - 1])) --last;
  line = line.substr(first, last - first);
  // A blank line changes nothing: no history entry, no new line, no second prompt.
  if (line.empty()) return;
  // Stored before it runs, so that a mistyped command can be recalled and corrected.
  history_.add(line.c_str());
  write(FString("\n"));
  if (!execute(this, line.c_str())) printf(translateFormat("Unknown command '%s'!"), line.c_str());
  showPrompt();
}

void UCommandConsole::moveCursor(const ConsolePoint& position) {
  ConsolePoint cursor;
  getCursor(cursor);
  // A move to a higher row means recall, even inside an input that spans several rows.
  if (position.v < cursor.v) {
    const char* recalled = history_.previous();
    if (!recalled) return;
    const int32 columns = getBuffer().getColumns();
    // The old input is blanked up to its furthest cell, or a shorter recalled line would leave the
    // old tail behind it. The cells are changed without write, hence the invalidate below.
    for (int32 i = linear(inputStart_); i <= inputEnd_ && i < columns * getBuffer().getRows();
         ++i) {
      UConsoleScreenBuffer::Cell& cell = getBuffer().at(i % columns, i / columns);
      cell.character = ' ';
      cell.foreground = getForegroundColor();
      cell.background = getBackgroundColor();
    }
    if (UView* v = getView()) v->invalidate();
    setCursor(inputStart_);
    write(FString(recalled));
    getCursor(cursor);
    inputEnd_ = linear(cursor);
    return;
  }
  ConsolePoint p = position;
  // Other moves stop at the input's start, which keeps the cursor out of the prompt.
  if (p.v < inputStart_.v) p.v = inputStart_.v;
  if (p.v == inputStart_.v && p.h < inputStart_.h) p.h = inputStart_.h;
  setCursor(p);
}

void UCommandConsole::showPrompt() {
  ConsolePoint cursor;
  getCursor(cursor);
  if (cursor.h != 0) write(FString("\n"));
  write(prompt_);
  getCursor(inputStart_);
  // 0 lies before the input's start, so a recall with nothing typed has nothing to blank.
  inputEnd_ = 0;
}

void UCommandConsole::info() {
  printf("%s %s\n", applicationName(), UApplication::getVersion());
  if (getFlags() & kChangeFolder)
    printf(translateFormat("Current path is '%s'\n"), currentFolder_.c_str());
}

bool UCommandConsole::execute(UCommandConsole* console, const char* line) {
  // The delegate is asked first and can therefore replace a built-in command.
  if (delegate_ && delegate_->execute(console, line)) return true;
  return runBuiltIn(line);
}

void UCommandConsole::folderUp() {
  const char sep = FNPath::nativeSeparator();
  // "C:\Work\Src\" loses its last separator, is cut to "C:\Work\" and ends as "C:\Work"; the next
  // step gives "C:\".
  std::string f = currentFolder_;
  while (f.size() > 1 && f.back() == sep) f.pop_back();
  const size_t at = f.find_last_of(sep);
  // "C:\" was shortened to "C:" above and has no separator left, so the folder stays unchanged.
  if (at == std::string::npos) return;
  // The root stays the root ("C:\" on Windows, "/" on the Mac).
  std::string up = f.substr(0, at + 1);
  if (up.size() > 1 && up.back() == sep && !(up.size() == 3 && up[1] == ':')) up.pop_back();
  currentFolder_ = up.empty() ? std::string(1, sep) : up;
}

bool UCommandConsole::runBuiltIn(const char* line) {
  UCommandArguments words(line);
  if (words.count() == 0) return false;
  const std::string command = words.at(0);
  // Only the typed word is lowered, so the names passed in must be lower case.
  auto is = [&command](const char* name) {
    if (command.size() != std::strlen(name)) return false;
    for (size_t i = 0; i < command.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(command[i])) != name[i]) return false;
    return true;
  };
  if (is("exit")) {
    // The window is closed by handleMessage when it gets this message. Without kExitCloses the
    // command is accepted and does nothing.
    if ((getFlags() & kExitCloses) && gMessenger)
      gMessenger->post(this, new (std::nothrow) FMessage("CloseConsole"));
    return true;
  }
  if (is("cls")) {
    clear();
    return true;
  }
  if (is("info")) {
    info();
    return true;
  }
  if (!is("cd") || !(getFlags() & kChangeFolder)) return false;
  if (words.count() < 2) return true;
  const std::string word = words.at(1);
  if (word == "..") {
    folderUp();
    return true;
  }
  const char sep = FNPath::nativeSeparator();
  const std::string before = currentFolder_;
#if defined(_WIN32)
  // A single character is taken as a drive: "d" becomes "d:\".
  if (word.size() == 1) {
    currentFolder_ = word + ":\\";
  } else
#endif
  {
    // A name that climbs or names a root is not a sub-folder.
    if (word.find(sep) != std::string::npos || word.find('/') != std::string::npos) return true;
    if (!currentFolder_.empty() && currentFolder_.back() != sep) currentFolder_ += sep;
    currentFolder_ += word;
  }
  FNPath path(currentFolder_.c_str(), FPath::kFolder);
  // A name that is no folder brings the old one back without a message; the line still counts as
  // handled.
  if (!FNFileSystem::global().isFolder(&path)) currentFolder_ = before;
  return true;
}
