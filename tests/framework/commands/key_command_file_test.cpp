// Key and macro command files: the old text form of key files (lines, versions, padding,
// line ends, the keypad keys of old versions), and the XML archives written by the export
// and read back by the import.
#include "FMemoryStream.h"
#include "GCommand.h"
#include "GCommandManager.h"
#include "GKeyCommand.h"
#include "GKeyCommandFile.h"
#include "GMacroCommand.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace keyfiletest {
// The canonical record: quote, name, quote, blank, padding to 13 (category) or 20
// (command), blank, ... with CR LF.
std::string canonical(const std::string& category, const std::string& name,
                      const std::string& key) {
  // Sizes are unsigned, so a name longer than the width must give 0 here rather than wrap round to
  // a huge count. "Edit" (4) in a width of 13 gets 9 blanks; an overlong name still has the two
  // fixed blanks behind it.
  auto pad = [](size_t width, size_t length) {
    return std::string(length < width ? width - length : 0, ' ');
  };
  return "\"" + category + "\" " + pad(13, category.size()) + " \"" + name + "\" " +
         pad(20, name.size()) + " \"" + key + "\"\r\n";
}

// The version line is left out on purpose: each case appends its own, or none.
const std::string kHead = "My keys\r\n# Key Commands File\r\n";

class KeyFileTest : public ::testing::Test {
protected:
  // The manager is a singleton, so commands of an earlier test would leak in. Tests also call this
  // directly to get back to the default keys between two reads.
  void SetUp() override {
    manager().removeAllCommands();
    // The numbers are character, virtual key and modifiers: 4 shows as Ctrl and virtual key 11 as
    // Left Arrow. Zoom/In has neither character nor key, so it is a registered command without a
    // binding.
    const GKeyCommandRecord table[] = {{"File", "Save", 'S', 0, 4},
                                       {"Edit", "Copy", 'C', 0, 4},
                                       {"Edit", "Paste", 'V', 0, 4},
                                       {"Navigate", "Left", 0, 11, 0},
                                       {"Zoom", "In", 0, 0, 0}};
    manager().addKeyCommands(table, 5);
  }
  void TearDown() override { manager().removeAllCommands(); }
  static GCommandManager& manager() { return GCommandManager::get(); }
  static GKeyCommandFile::Result readText(const std::string& text) {
    FMemoryStream stream;
    stream.write(text.data(), static_cast<int64>(text.size()));
    stream.rewind();
    return GKeyCommandFile::readKeyFile(stream, manager());
  }
  // Every binding as "Category/Name=Key", in table order.
  static std::vector<std::string> bindings() {
    // This walks the key table, not the commands, so a command without a key (Zoom/In at the
    // start) does not appear. The table is ordered by name: Edit/Copy comes before File/Save
    // although Save was added first.
    std::vector<std::string> out;
    for (int32 i = 0; i < manager().countKeyCommands(); ++i) {
      GKeyCommand* k = manager().getKeyCommandAt(i);
      FString text;
      k->getKey().toString(text);
      out.push_back(std::string(k->getCategory().text()) + "/" + k->getName().text() + "=" +
                    text.text());
    }
    return out;
  }
};

TEST_F(KeyFileTest, TheHeadAndTheVersionDecideWhetherTheFileIsRead) {
  struct Case {
    const char* name;
    std::string text;
    GKeyCommandFile::Result result;
  };
  const Case cases[] = {
      {"no title line", "# Key Commands File\r\n# Version: 1.0\r\n", GKeyCommandFile::kNotKeyFile},
      {"another second line", "Title\r\n# Keys\r\n# Version: 1.0\r\n",
       GKeyCommandFile::kNotKeyFile},
      {"an empty file", "", GKeyCommandFile::kNotKeyFile},
      {"no version line", kHead, GKeyCommandFile::kBadVersion},
      {"version 1.1", kHead + "# Version: 1.1\r\n", GKeyCommandFile::kRead},
      {"version 1.11", kHead + "# Version: 1.11\r\n", GKeyCommandFile::kBadVersion},
      {"version 0", kHead + "# Version: 0\r\n", GKeyCommandFile::kBadVersion},
      {"a third line of another kind", kHead + "Version 1.0\r\n", GKeyCommandFile::kBadVersion},
      {"a blank first line with CR LF", "\r\n# Key Commands File\r\n# Version: 1.0\r\n",
       GKeyCommandFile::kNotKeyFile},
      {"a blank first line with LF keeps its line feed", "\n# Key Commands File\n# Version: 1.0\n",
       GKeyCommandFile::kRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases run without a reset in between. That works because none of them holds a record:
    // even a file that is accepted must leave the keys as they were.
    const std::vector<std::string> before = bindings();
    EXPECT_EQ(readText(c.text), c.result);
    EXPECT_EQ(bindings(), before);
  }
}

TEST_F(KeyFileTest, RecordsReplaceTheWholeKeySet) {
  struct Case {
    const char* name;
    std::string records;
    std::vector<std::string> bindings;
  };
  // The two versions differ here in what a lone "+" means: the keypad key in 1.0, the character in
  // 1.1.
  const std::string v11 = kHead + "# Version: 1.1\r\n";
  const std::string v10 = kHead + "# Version: 1.0\r\n";
  const std::vector<std::string> unchanged = {"Edit/Copy=Ctrl+C", "Edit/Paste=Ctrl+V",
                                              "File/Save=Ctrl+S", "Navigate/Left=Left Arrow"};
  // The expected list is the complete key table after the read. One record that names a registered
  // command is enough to drop the defaults, even when its key is empty or cannot be used; a file
  // with only comments or unknown commands leaves them all in place.
  const Case cases[] = {
      {"canonical records",
       v11 + canonical("Edit", "Copy", "Ctrl+Insert") + canonical("Zoom", "In", "Ctrl++"),
       {"Edit/Copy=Ctrl+Insert", "Zoom/In=Ctrl++"}},
      {"only comments", v11 + "# nothing here\r\n# at all\r\n", unchanged},
      {"an unregistered command clears nothing", v11 + canonical("Ghost", "None", "F1"), unchanged},
      {"a version 1.0 plus is the keypad's", v10 + canonical("Zoom", "In", "+"), {"Zoom/In=Pad +"}},
      {"a version 1.1 plus is the character", v11 + canonical("Zoom", "In", "+"), {"Zoom/In=+"}},
      {"an arrow with Shift is no key but clears",
       v11 + canonical("Navigate", "Left", "Shift+Left Arrow"),
       {}},
      {"an empty key clears", v11 + canonical("Edit", "Copy", ""), {}},
      {"the second record of a key takes it",
       v11 + canonical("Edit", "Copy", "F2") + canonical("Edit", "Paste", "F2"),
       {"Edit/Paste=F2"}},
      {"a blank line repeats the record",
       v11 + canonical("Edit", "Copy", "F2") + "\r\n" + canonical("Edit", "Paste", "F3"),
       {"Edit/Copy=F2", "Edit/Paste=F3"}},
      {"padding of any width", v11 + "\"Edit\"\t\"Copy\"   \"Alt+X\"\r\n", {"Edit/Copy=Alt+X"}},
      {"a line of category and name only", v11 + "\"Edit\" \"Copy\"\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has to start from the default keys. Without this, "only comments" would find the
    // bindings left by "canonical records" instead of the unchanged defaults.
    SetUp();
    ASSERT_EQ(readText(c.records), GKeyCommandFile::kRead);
    EXPECT_EQ(bindings(), c.bindings);
  }
}

TEST_F(KeyFileTest, LineFeedsAndCarriageReturnLineFeedsReadAlike) {
  std::string crlf = kHead + "# Version: 1.0\r\n" + canonical("Edit", "Copy", "Ctrl+Shift+C") +
                     "# a comment\r\n" + canonical("File", "Save", "F12") +
                     canonical("Edit", "Paste", "");
  // Dropping the CR bytes gives the same lines with bare line feeds, so the line ends are the only
  // difference between the two texts.
  std::string lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  ASSERT_EQ(readText(crlf), GKeyCommandFile::kRead);
  const std::vector<std::string> fromCrlf = bindings();
  // Back to the defaults, otherwise a second read that did nothing would still match the bindings
  // left by the first.
  SetUp();
  ASSERT_EQ(readText(lf), GKeyCommandFile::kRead);
  EXPECT_EQ(bindings(), fromCrlf);
  // The literal list rules out that both reads agree on a wrong result. Edit/Paste is missing
  // because its record has an empty key and its default went with the old set.
  EXPECT_EQ(fromCrlf, (std::vector<std::string>{"Edit/Copy=Ctrl+Shift+C", "File/Save=F12"}));
}

TEST_F(KeyFileTest, LongLinesAndBytesWithoutMeaningNeverHang) {
  std::string text = kHead + "# Version: 1.1\r\n" + std::string(5000, 'x') + "\r\n";
  // The zero bytes come from a counted std::string, and readText passes the size along, so they
  // reach the reader instead of ending the text early.
  text += std::string("\"Edit\" \"Copy\" \"F4\"") + std::string(3, '\0') + "\r\n";
  text += std::string(3000, '"') + "\r\n";
  EXPECT_EQ(readText(text), GKeyCommandFile::kRead);
  // Neither the 5000 letters nor the 3000 quotes name a registered command, so the F4 record
  // between them is the only one that counts.
  EXPECT_EQ(bindings(), (std::vector<std::string>{"Edit/Copy=F4"}));
}

TEST_F(KeyFileTest, TheExportedArchivesReadBack) {
  GMacroCommand* macro = manager().findOrAddMacro("Copy Paste", nullptr);
  macro->addStep(manager().findCommand("Edit", "Copy"));
  macro->addStep(manager().findCommand("Edit", "Paste"));
  // A macro is found under the category "Macro" and takes a key like other commands, so the key
  // archive has to carry this binding too.
  manager().addKeyCommand("Macro", "Copy Paste", UKeyCode(0, 45, 4));
  FMemoryStream keys, macros;
  // The last argument picks the content: false writes the key commands, true the macros. The
  // element names checked below tell the two archives apart.
  ASSERT_TRUE(GKeyCommandFile::write(keys, manager(), false));
  ASSERT_TRUE(GKeyCommandFile::write(macros, manager(), true));
  const std::string keyText(keys.getData(), static_cast<size_t>(keys.getSize()));
  EXPECT_NE(keyText.find("KeyCommands"), std::string::npos);
  EXPECT_NE(
      std::string(macros.getData(), static_cast<size_t>(macros.getSize())).find("MacroCommands"),
      std::string::npos);
  const std::vector<std::string> before = bindings();
  // Macro and keys are both taken away first, so that equal bindings afterwards can only come from
  // the archive.
  manager().removeCommand("Macro", "Copy Paste");
  manager().clearKeyCommands();
  // The same function that reads the text form accepts the archive. The stream is not rewound here
  // after the writing.
  EXPECT_EQ(GKeyCommandFile::readKeyFile(keys, manager()), GKeyCommandFile::kRead);
  EXPECT_EQ(bindings(), before);
  // Removed once more before the macro file is read, so the macro examined below cannot be left
  // over from the steps before.
  manager().removeCommand("Macro", "Copy Paste");
  EXPECT_EQ(GKeyCommandFile::readMacroFile(macros, manager()), GKeyCommandFile::kRead);
  // findCommand gives the general command type; the cast by class name has to succeed before the
  // static_cast may be relied on, hence the null check that follows.
  auto* loaded = static_cast<GMacroCommand*>(
      CmObjectCast("GMacroCommand", manager().findCommand("Macro", "Copy Paste")));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->countSteps(), 2);
  // A key file is no macro file, and text is no archive.
  EXPECT_EQ(GKeyCommandFile::readMacroFile(keys, manager()), GKeyCommandFile::kFailed);
  FMemoryStream text;
  text.write("x\r\n", 3);
  EXPECT_EQ(GKeyCommandFile::readMacroFile(text, manager()), GKeyCommandFile::kFailed);
}
} // namespace keyfiletest
