// End to end on a deliverable plug-in of the build, with real input: File > QXM Plug-In >
// Extract Parameters... writes and opens its skeleton, Embed puts the document into the
// library, the document is closed and the plug-in opened again from its embedded document,
// and Remove takes it out. After each step the library is read with an independent PE
// reader (Python's pefile) and the plug-in is loaded and run in the test host.
#include "PController.h"
#include "PInformer.h"
#include "PlexcartTest.h"
#include "GTree.h"
#include <windows.h>

using namespace plexcarttest;

namespace {
// The Unix form of a Windows path (Wine's own conversion).
std::string unixForm(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  std::wstring wide(path.begin(), path.end());
  char* unix = toUnix(wide.c_str());
  if (!unix) return std::string();
  std::string out = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return out;
}

// The QXMXML resources of the library as pefile reads them ("<id> <language> <size>
// same|other" against the expected file's bytes), or "failed".
std::string peResources(const std::string& library, const std::string& expected,
                        const std::string& folder) {
  const std::string out = folder + "\\pefile.txt";
  std::remove(out.c_str());
  std::string command = "Z:" QXM_SYSTEM_PYTHON_WIN " \"" + std::string(QXM_EMBEDDED_CHECK) +
                        "\" \"" + unixForm(library) + "\" \"" + unixForm(out) + "\"";
  if (!expected.empty()) command += " \"" + unixForm(expected) + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return "failed to start";
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // The reader's last line says it has written everything.
  for (int32 i = 0; i < 3000; ++i) {
    const std::string text = readFile(out);
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "ok\n") == 0)
      return text.substr(0, text.size() - 3);
    Sleep(20);
  }
  return "failed";
}

// The plug-in loads in the test host, has its parameters and runs a block; "" or what failed.
std::string runsInHost(const std::string& folder, const std::string& name) {
  qxmtest::PluginLibrary library(folder + "\\", name);
  if (!library.isLoaded()) return "does not load";
  qxmtest::TestHost host;
  if (!host.instantiate(library)) return "no effect";
  host.start(44100.0f, 256);
  const int32 params = host.numParams();
  std::vector<std::vector<float>> in(2, std::vector<float>(256, 0.25f)), out;
  host.process(in, out);
  host.suspend();
  host.close();
  if (params <= 0) return "no parameters";
  if (out.size() != 2 || out[0].size() != 256) return "no block";
  return std::string();
}

// Entries of the open document's tree (groups and parameters).
int32 treeRows(PApplication& app) {
  PInformer* informer = app.getController() ? app.getController()->getInformer() : nullptr;
  int32 n = 0;
  if (!informer) return -1;
  for (GTreeIterator it(informer->getTree(), GTreeIterator::kAll); !it.isDone(); it.next()) ++n;
  return n;
}
} // namespace

class PlexcartDeliverableTest : public PlexcartTest {};

TEST_F(PlexcartDeliverableTest, ExtractsEmbedsReopensAndRemovesOnADeliverablePlugIn) {
  const std::string name = QXM_E2E_PLUGIN;
  const std::string plugin = copyIn(name + ".dll", name + ".dll");
  const std::string folder = folder_.text("");
  const std::string document = folder_.file(name + ".qxmxml");
  const CurrentFolder inFolder(folder);
  PApplication app;
  std::string extractedTitle, embedAlert, removeAlert, question;
  std::vector<std::string> resources, hostRuns;
  int32 rowsExtracted = -1, rowsReopened = -1, hostParams = 0;
  std::string extractedText, reopenedText;
  auto check = [&](const std::string& expected) {
    return [&, expected] {
      resources.push_back(peResources(plugin, expected, folder));
      hostRuns.push_back(runsInHost(folder, name));
      return true;
    };
  };
  auto documentShown = [&app](int32* rows) {
    return [&app, rows] {
      if (!app.getDocumentPath() || treeRows(app) <= 0) return false;
      *rows = treeRows(app);
      return true;
    };
  };
  {
    qxmtest::PluginLibrary library(folder + "\\", name);
    qxmtest::TestHost host;
    if (library.isLoaded() && host.instantiate(library)) {
      host.open();
      hostParams = host.numParams();
      host.close();
    }
  }
  Steps steps = {painted(app)};
  steps.push_back(check(""));
  // Extract: the skeleton is written beside the plug-in and opens.
  chooseMenu(steps, app, menuPath(PApplication::kExtractCommand));
  for (Step& s : chooseFile(plugin, &extractedTitle)) steps.push_back(s);
  steps.push_back(documentShown(&rowsExtracted));
  steps.push_back([&] {
    extractedText = readFile(document);
    windowtest::screenshot(app.getMainWindow(), "plexcart_deliverable_extracted");
    return true;
  });
  steps.push_back(check(""));
  // Embed the open document into the plug-in.
  chooseMenu(steps, app, menuPath(PApplication::kEmbedCommand));
  for (Step& s : chooseFile(plugin, nullptr)) steps.push_back(s);
  steps.push_back(answerAlert(&embedAlert, 0, "plexcart_embedded"));
  steps.push_back(noAlert());
  steps.push_back(check(document));
  // Closed; the skeleton file goes, so that the plug-in opens from its embedded document.
  chooseMenu(steps, app, menuPath(PApplication::kCloseCommand));
  steps.push_back([&] {
    if (app.getDocumentPath()) return false;
    std::remove(document.c_str());
    return !exists(document);
  });
  chooseMenu(steps, app, menuPath(PApplication::kExtractCommand));
  for (Step& s : chooseFile(plugin, nullptr)) steps.push_back(s);
  steps.push_back(answerAlert(&question, 0, "plexcart_embedded_question"));
  steps.push_back(documentShown(&rowsReopened));
  steps.push_back([&] {
    reopenedText = readFile(document);
    return true;
  });
  steps.push_back(check(document));
  // Remove the embedded document.
  chooseMenu(steps, app, menuPath(PApplication::kRemoveCommand));
  for (Step& s : chooseFile(plugin, nullptr)) steps.push_back(s);
  steps.push_back(answerAlert(&removeAlert, 0, "plexcart_removed"));
  steps.push_back(noAlert());
  steps.push_back(check(""));
  run(app, steps, 4000);

  EXPECT_EQ(extractedTitle.rfind("Extract Parameters...", 0), 0u) << extractedTitle;
  ASSERT_GT(hostParams, 0);
  // The root, and a row for every parameter the host hears.
  EXPECT_EQ(rowsExtracted, hostParams + 1);
  EXPECT_EQ(rowsReopened, rowsExtracted);
  EXPECT_FALSE(extractedText.empty());
  EXPECT_EQ(reopenedText, extractedText);
  EXPECT_EQ(embedAlert, "QXM Parameter XML embedded successfully!");
  EXPECT_EQ(question,
            "The Plug-In contains an embedded QXM Parameter Structure. Do you want to use it?");
  EXPECT_EQ(removeAlert, "QXM Parameter XML removed successfully!");
  const std::string embedded = "1 0 " + std::to_string(extractedText.size()) + " same\n";
  EXPECT_EQ(resources, (std::vector<std::string>{"", "", embedded, embedded, ""}));
  EXPECT_EQ(hostRuns, std::vector<std::string>(5, ""));
}
