// The Mac form embeds nothing: the deliverable test reads the library and its bundle as they
// lie on disk with a reader of its own (bundle_check.py: the ELF library's exports and bytes,
// the bundle's files and their pictures) and expects embedding to fail, no document to be
// offered when the plug-in opens again, removal to find none, and the library and its bundle
// to stay byte for byte as they were.
#include "DeliverableForm.h"
#include "PlexcartTest.h"
#include <cstdio>

namespace plexcarttest {

bool librariesTakeDocuments() { return false; }

std::string readLibrary(const std::string& library, const std::string& expected,
                        const std::string&) {
  std::string command = QXM_SYSTEM_PYTHON " '" QXM_BUNDLE_CHECK "' '" + library + "'";
  if (!expected.empty()) command += " '" + expected + "'";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return "failed to start";
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
  return pclose(out) == 0 ? text : "failed: " + text;
}

void expectRoundTrip(const RoundTrip& seen) {
  EXPECT_EQ(seen.embedAlert, "Failed to embed QXM Parameter XML!");
  EXPECT_EQ(seen.question, "");
  EXPECT_EQ(seen.removeAlert, "Embedded QXM Parameter XML not found!");
  // Nothing was embedded: the plug-in opened again to a new skeleton.
  EXPECT_EQ(seen.reopened, seen.extracted);
  ASSERT_EQ(seen.readings.size(), 5u);
  const std::string& before = seen.readings[0];
  EXPECT_NE(before.find("library ELF shared object machine 62\n"), std::string::npos) << before;
  EXPECT_NE(before.find("library exports QXMPluginMain main_macho\n"), std::string::npos) << before;
  const std::string absent = before + "document absent\n";
  EXPECT_EQ(seen.readings, (std::vector<std::string>{before, before, absent, absent, before}));
}

} // namespace plexcarttest
