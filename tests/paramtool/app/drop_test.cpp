// Files dropped on Plexcart's window with real input: a document opens as if chosen in the
// open dialog; a plug-in library dropped there is never loaded, so a library without an
// embedded document gives the extraction's failure and no document.
#include "Gesture.h"
#include "UDocWindow.h"
#include "UDragPack.h"
#include "PlexcartTest.h"
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

using namespace plexcarttest;

namespace {
const char* kDroppedDocument =
    "<QXMParametersStructure>\n"
    "\t<Param id=\"0\" name=\"Gain\" label=\"dB\"/>\n"
    "</QXMParametersStructure>\n";

// Starts a drag of the file once the mouse leaves the drag square; notes the drag's start
// and end in flags that outlive the view.
class FileSource : public UView {
public:
  FileSource(const URect& frame, const std::string& path, bool* started, bool* finished)
      : UView(frame, "source"), path_(path), started_(started), finished_(finished) {}
  bool onMouseDown(const UPoint&) override {
    if (!UController::get().detectMouseDrag()) return true;
    auto* file = new FNPath(path_.c_str(), FPath::kFile);
    auto* pack = new UDragPack(file, this, 0);
    file->dropReference();
    *started_ = true;
    (void)pack->doDragDrop();
    pack->dropReference();
    *finished_ = true;
    return true;
  }

private:
  std::string path_;
  bool* started_;
  bool* finished_;
};

class PlexcartDropTest : public PlexcartTest {
protected:
  // The steps that open a window with the file to drag beside Plexcart's and drag it with
  // real input into Plexcart's window.
  void dragOntoTheWindow(Steps& steps, PApplication& app, const std::string& file) {
    steps.push_back([this, &app, file] {
      AppWindow* main = app.getMainWindow();
      const URect f = main->getFrame();
      // 150 by 150, left of Plexcart's window, else right of it.
      const int32 left = f.left >= 180 ? f.left - 170 : f.right + 20;
      source = new UDocWindow(URect(left, f.top + 80, left + 150, f.top + 230), 0, "drag source");
      view = new FileSource(URect(0, 0, 150, 150), file, &started, &finished);
      source->addView(view);
      source->show();
      return true;
    });
    steps.push_back([this] { return (source->getStateFlags() & UWindow::kPainted) != 0; });
    steps.push_back([this, &app] {
      UPoint from(75, 75);
      view->localToScreen(from);
      const URect f = app.getMainWindow()->getFrame();
      const std::pair<int32, int32> to{(f.left + f.right) / 2, (f.top + f.bottom) / 2};
      std::vector<UPoint> path{from, UPoint(from.h + 1, from.v + 1), UPoint(from.h + 10, from.v)};
      for (int32 i = 1; i <= 10; ++i)
        path.push_back(UPoint(from.h + 10 + (to.first - from.h - 10) * i / 10,
                              from.v + (to.second - from.v) * i / 10));
      path.push_back(UPoint(to.first + 5, to.second + 5));
      input.reset(new controltest::Gesture);
      input->drag(from, path);
      input->start();
      return true;
    });
  }
  // Ends the drag's window (after the drag ended).
  Step closeSource() {
    return [this] {
      if (!input || !input->finished() || !finished) return false;
      source->close();
      source = nullptr;
      return true;
    };
  }
  UDocWindow* source = nullptr;
  FileSource* view = nullptr;
  bool started = false, finished = false;
  // The drag's real input, played beside the application's loop.
  std::unique_ptr<controltest::Gesture> input;
};

TEST_F(PlexcartDropTest, ADroppedDocumentOpens) {
  const std::string document = folder_.file("dropped.qxmxml");
  writeFile(document, kDroppedDocument);
  PApplication app;
  std::string title;
  Steps steps = {painted(app)};
  dragOntoTheWindow(steps, app, document);
  steps.push_back([&] { return app.getDocumentPath() != nullptr; });
  steps.push_back(closeSource());
  steps.push_back([&] {
    title = app.getMainWindow()->titleString().text();
    windowtest::screenshot(app.getMainWindow(), "plexcart_dropped_document");
    return true;
  });
  run(app, steps);
  EXPECT_TRUE(started);
  EXPECT_EQ(title, "Plexcart - dropped");
}

TEST_F(PlexcartDropTest, ADroppedPluginIsNeverLoaded) {
  // A plug-in that the probe would read: dropped, it is not loaded, and without an embedded
  // document there is nothing to open.
  const std::string ext = libraryExtension();
  const std::string plugin = copyIn("qxm_probe_texts" + ext, "dropped" + ext);
  PApplication app;
  std::string error;
  bool opened = true;
  Steps steps = {painted(app)};
  dragOntoTheWindow(steps, app, plugin);
  steps.push_back(answerAlert(&error, 0, "plexcart_dropped_plugin"));
  steps.push_back(closeSource());
  steps.push_back(noAlert());
  steps.push_back([&] {
    opened = app.getDocumentPath() != nullptr;
    return true;
  });
  run(app, steps);
  EXPECT_EQ(error, "Failed to extract Plug-In Parameters!");
  EXPECT_FALSE(opened);
  EXPECT_FALSE(exists(folder_.file("dropped.qxmxml")));
}
} // namespace
