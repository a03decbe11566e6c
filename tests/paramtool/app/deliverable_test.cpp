// End to end on every deliverable plug-in of the build (one case each), with real input:
// Extract Parameters... writes and opens the plug-in's skeleton, whose tree shows a row per
// parameter the test host hears (its name, label and index in their columns); a name
// edited in the document shows after "<->"; the document is embedded into the library, closed,
// the plug-in opened again (from its embedded document where the build's libraries take
// one) and the document removed from it. Embedding and removal arrive by the File menu,
// or as commands where the menu offers none. Before the first step and after each the
// library is read by an independent reader (DeliverableForm.h) and the plug-in is loaded
// and run in the test host.
#include "DeliverableFiles.h"
#include "DeliverableForm.h"
#include "PlexcartTest.h"
#include "QXMParamStructure.h"
#include "QXMXmlNodes.h"
#include <algorithm>
#include <cmath>

using namespace plexcarttest;

namespace {
std::string baseName(const std::string& file) { return file.substr(file.rfind('/') + 1); }

std::string trimmed(const std::string& text) {
  const char* blanks = " \t\n\v\f\r";
  const size_t from = text.find_first_not_of(blanks);
  if (from == std::string::npos) return std::string();
  return text.substr(from, text.find_last_not_of(blanks) - from + 1);
}

// The plug-in loads in the test host, has its number of parameters and runs a block (a
// channel of finite samples for each of its outputs: the monitor has one, the effects two);
// "" or what failed.
std::string runsInHost(const std::string& folder, const std::string& name, size_t parameters) {
  qxmtest::PluginLibrary library(folder, name);
  if (!library.isLoaded()) return "does not load";
  qxmtest::TestHost host;
  AEffect* effect = host.instantiate(library);
  if (!effect) return "no effect";
  const size_t outputs = static_cast<size_t>(std::max(effect->numOutputs, 0));
  host.start(44100.0f, 256);
  const int32 params = host.numParams();
  std::vector<std::vector<float>> in(2, std::vector<float>(256, 0.25f)), out;
  host.process(in, out);
  host.suspend();
  host.close();
  if (params != static_cast<int32>(parameters)) return std::to_string(params) + " parameters";
  if (outputs == 0 || out.size() != outputs) return "no block";
  for (const std::vector<float>& channel : out) {
    if (channel.size() != 256) return "a short block";
    for (const float sample : channel)
      if (!std::isfinite(sample)) return "a sample that is not finite";
  }
  return std::string();
}

// The rows the skeleton's tree shows for the parameters the host hears: name, short names,
// label, id and value type; false when the plug-in does not load.
bool hostRows(const std::string& folder, const std::string& name, std::vector<std::string>& rows) {
  qxmtest::PluginLibrary library(folder, name);
  qxmtest::TestHost host;
  if (!library.isLoaded() || !host.instantiate(library)) return false;
  host.open();
  for (int32 i = 0; i < host.numParams(); ++i)
    rows.push_back(trimmed(host.parameterName(i)) + "||" + trimmed(host.parameterLabel(i)) + "|" +
                   std::to_string(i) + "|");
  host.close();
  return true;
}

// The open document's tree: the number of entries (the root included) and the parameters'
// rows, in tree order, as hostRows gives them.
int32 treeEntries(PApplication& app, std::vector<std::string>* rows) {
  PInformer* informer = app.getController() ? app.getController()->getInformer() : nullptr;
  if (!informer) return -1;
  int32 n = 0;
  rows->clear();
  for (GTreeIterator it(informer->getTree(), GTreeIterator::kAll); !it.isDone();) {
    GTreeEntry* e = it.next();
    ++n;
    auto* instance = static_cast<ParamInstance*>(CmObjectCast("ParamInstance", e->getDataObject()));
    if (!instance) continue;
    std::string row = informer->getName(instance);
    for (int32 c = PInformer::kShortName; c <= PInformer::kValueType; ++c)
      row += std::string("|") + PInformer::cellText(*instance, c).text();
    rows->push_back(row);
  }
  return n;
}

// The document's first parameter renamed in its file, as an editor would.
bool renameFirstParameter(const std::string& document, const std::string& to) {
  std::string text = readFile(document);
  const std::string from = "<Param id=\"0\" name=\"";
  const size_t at = text.find(from);
  if (at == std::string::npos) return false;
  const size_t begin = at + from.size(), end = text.find('"', begin);
  if (end == std::string::npos) return false;
  text.replace(begin, end - begin, to);
  const std::string temporary = document + ".new";
  writeFile(temporary, text);
  std::remove(document.c_str());
  return std::rename(temporary.c_str(), document.c_str()) == 0;
}
} // namespace

class PlexcartDeliverableTest : public PlexcartTest,
                                public ::testing::WithParamInterface<std::string> {
protected:
  // The command chosen in the File menu, or sent as a command where the menu has none.
  static void choose(Steps& steps, PApplication& app, int32 command) {
    const std::vector<int32> path = menuPath(command);
    if (!path.empty()) {
      chooseMenu(steps, app, path);
      return;
    }
    steps.push_back([&app, command] {
      postCommand(app, command);
      return true;
    });
  }
  // The library with what lies beside it in the program's folder (a bundle "<name>.qxm").
  std::string copyDeliverable(const std::string& file, const std::string& name) {
    const std::string plugin = copyIn(file + libraryExtension(), name + libraryExtension());
    const std::filesystem::path bundle = qxmtest::programFolder() + file + ".qxm";
    if (std::filesystem::is_directory(bundle))
      std::filesystem::copy(bundle, folder_.at(name + ".qxm"),
                            std::filesystem::copy_options::recursive);
    return plugin;
  }
};

TEST_P(PlexcartDeliverableTest, ExtractsEditsEmbedsReopensAndRemoves) {
  const std::string name = baseName(GetParam());
  const std::string plugin = copyDeliverable(GetParam(), name);
  const std::string folder = folder_.text("");
  const std::string document = folder_.file(name + ".qxmxml");
  const std::string extractedPicture = "plexcart_" + name + "_extracted";
  const std::string editedPicture = "plexcart_" + name + "_edited";
  const std::string embeddedPicture = "plexcart_" + name + "_embedded";
  const std::string questionPicture = "plexcart_" + name + "_embedded_question";
  const std::string reopenedPicture = "plexcart_" + name + "_reopened";
  const std::string removedPicture = "plexcart_" + name + "_removed";
  const CurrentFolder inFolder(folder);
  std::vector<std::string> expectedRows;
  ASSERT_TRUE(hostRows(folder_.folderText(), name, expectedRows));
  // A plug-in without parameters (the meter) has no name to edit: its tree is the root alone.
  const bool hasParameters = !expectedRows.empty();
  std::vector<std::string> editedRows = expectedRows;
  if (hasParameters) editedRows[0] = "Edited" + editedRows[0].substr(editedRows[0].find('|'));

  PApplication app;
  RoundTrip seen;
  std::string extractedTitle;
  std::vector<std::string> hostRuns, rowsExtracted, rowsEdited, rowsReopened;
  int32 entriesExtracted = -1;
  auto check = [&](const std::string& expected) {
    return [&, expected] {
      seen.readings.push_back(readLibrary(plugin, expected, folder));
      hostRuns.push_back(runsInHost(folder_.folderText(), name, expectedRows.size()));
      return true;
    };
  };
  // The document is open and its tree shows the rows looked for.
  auto documentShows = [&app](const std::vector<std::string>* wanted,
                              std::vector<std::string>* rows, int32* entries = nullptr) {
    return [&app, wanted, rows, entries] {
      if (!app.getDocumentPath()) return false;
      const int32 n = treeEntries(app, rows);
      if (entries) *entries = n;
      return n > 0 && (!wanted || *rows == *wanted);
    };
  };
  Steps steps = {painted(app)};
  steps.push_back(check(""));
  // Extract: the skeleton is written beside the plug-in and opens.
  choose(steps, app, PApplication::kExtractCommand);
  for (Step& s : chooseFile(plugin, &extractedTitle)) steps.push_back(s);
  steps.push_back(documentShows(nullptr, &rowsExtracted, &entriesExtracted));
  steps.push_back([&] {
    seen.extracted = readFile(document);
    windowtest::screenshot(app.getMainWindow(), extractedPicture.c_str());
    return true;
  });
  steps.push_back(check(""));
  // A name edited in the document shows after "<->".
  if (hasParameters) steps.push_back([&] { return renameFirstParameter(document, "Edited"); });
  steps.push_back(clickButton(app, 2));
  steps.push_back(documentShows(&editedRows, &rowsEdited));
  steps.push_back([&] {
    seen.edited = readFile(document);
    windowtest::screenshot(app.getMainWindow(), editedPicture.c_str());
    return true;
  });
  // Embed the open document into the plug-in.
  choose(steps, app, PApplication::kEmbedCommand);
  for (Step& s : chooseFile(plugin, nullptr)) steps.push_back(s);
  steps.push_back(answerAlert(&seen.embedAlert, 0, embeddedPicture.c_str()));
  steps.push_back(noAlert());
  steps.push_back(check(document));
  // Closed; the skeleton file goes, so that the plug-in opens from what the library holds.
  choose(steps, app, PApplication::kCloseCommand);
  steps.push_back([&] {
    if (app.getDocumentPath()) return false;
    std::remove(document.c_str());
    return !exists(document);
  });
  choose(steps, app, PApplication::kExtractCommand);
  for (Step& s : chooseFile(plugin, nullptr)) steps.push_back(s);
  if (librariesTakeDocuments())
    steps.push_back(answerAlert(&seen.question, 0, questionPicture.c_str()));
  steps.push_back(documentShows(nullptr, &rowsReopened));
  steps.push_back([&] {
    seen.reopened = readFile(document);
    windowtest::screenshot(app.getMainWindow(), reopenedPicture.c_str());
    return true;
  });
  steps.push_back(check(document));
  // Remove the embedded document.
  choose(steps, app, PApplication::kRemoveCommand);
  for (Step& s : chooseFile(plugin, nullptr)) steps.push_back(s);
  steps.push_back(answerAlert(&seen.removeAlert, 0, removedPicture.c_str()));
  steps.push_back(noAlert());
  steps.push_back(check(""));
  run(app, steps, 4000);

  EXPECT_EQ(extractedTitle.rfind("Extract Parameters...", 0), 0u) << extractedTitle;
  // The root, and a row for every parameter the host hears, with its figures.
  EXPECT_EQ(entriesExtracted, static_cast<int32>(expectedRows.size()) + 1);
  EXPECT_EQ(rowsExtracted, expectedRows);
  EXPECT_EQ(rowsEdited, editedRows);
  // What opens again is the edited document where the library took it, else a new skeleton.
  EXPECT_EQ(rowsReopened, librariesTakeDocuments() ? editedRows : expectedRows);
  EXPECT_FALSE(seen.extracted.empty());
  EXPECT_EQ(seen.edited != seen.extracted, hasParameters);
  EXPECT_EQ(hostRuns, std::vector<std::string>(5, ""));
  expectRoundTrip(seen);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, PlexcartDeliverableTest,
                         ::testing::ValuesIn(testsupport::deliverableFiles()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           return baseName(param.param);
                         });
