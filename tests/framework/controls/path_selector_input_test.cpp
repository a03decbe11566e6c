// The path selector on the test display: a path typed into its field with real keys is
// taken, or put back when it must exist and does not; a real click on the browse button
// opens the file selector of the view's kind.
#include "ControlWindowTest.h"
#include "FNPath.h"
#include "UDocWindow.h"
#include "UPathSelectorView.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "WindowTestSupport.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using windowtest::runLoopFor;
using windowtest::runLoopUntil;

namespace {
// This view notes which kind of file selector was asked for and answers as if the user had
// cancelled, so no real dialog opens and holds up the test.
class BrowsingView : public UPathSelectorView {
public:
  using UPathSelectorView::UPathSelectorView;
  // The value -1 means that nothing has been asked yet; the browse test waits for it to change.
  int32 askedMode = -1;

protected:
  bool runFileSelector(int32 mode, FNPath&) override {
    askedMode = mode;
    return false;
  }
};

class PathSelectorInputTest : public controltest::ControlWindowTest {
protected:
  PathSelectorInputTest() : ControlWindowTest(3) {}
  // The window must have been painted and made active before a test sends real clicks and keys to
  // it. The view keeps its own reference to the path, so the creator's is dropped straight away.
  void open(int32 style, const std::string& start) {
    window = new UDocWindow(URect(100, 100, 520, 220), UWindow::kResizable, "path");
    FNPath* path = new FNPath(start.c_str(), FPath::kFolder);
    view = new BrowsingView(URect(10, 10, 410, 40), style, path, "Folder", "Browse", nullptr);
    path->dropReference();
    window->addView(view);
    window->show();
    ASSERT_TRUE(runLoopUntil([&] { return (window->getStateFlags() & UWindow::kPainted) != 0; }));
    windowtest::activate(window);
    runLoopFor(100);
  }
  // The cast relies on the view adding its text field after its other subviews.
  UTextEdit* field() {
    return static_cast<UTextEdit*>(view->getSubview(view->countSubviews() - 1));
  }
  // A click in the middle of the field starts the editing, and Return ends it. Each step waits for
  // the field to report its new state, because the input arrives through the event loop. The text
  // typed replaces the old path as a whole and isn't added to it.
  void typeIntoField(const char* text) {
    UTextEdit* f = field();
    UPoint p(f->getWidth() / 2, f->getHeight() / 2);
    f->localToScreen(p);
    windowtest::click(p.h, p.v);
    ASSERT_TRUE(runLoopUntil([&] { return f->getCell().isEditing(); }));
    runLoopFor(50);
    for (const char* c = text; *c; ++c) windowtest::typeKey(*c);
    windowtest::pressKey("Return");
    ASSERT_TRUE(runLoopUntil([&] { return !f->getCell().isEditing(); }));
    runLoopFor(100);
  }
  std::string pathText() { return view->getPath()->getFullPath().text(); }
  std::string fieldText() { return view->getTextValue()->getString().text(); }
  BrowsingView* view = nullptr;
};

// The temporary folder is there on the machine, so it can serve as a start path even when the path
// must exist.
const std::string kStart = std::filesystem::temp_directory_path().string();

TEST_F(PathSelectorInputTest, ATypedPathThatMustExistAndDoesNotIsPutBack) {
  open(UPathSelectorView::kMustExist, kStart);
  const std::string before = pathText();
  typeIntoField("qxmnosuchfolder");
  EXPECT_EQ(pathText(), before);
  // The field is put right through the event loop, so its text is waited for, not just read once.
  EXPECT_TRUE(runLoopUntil([&] { return fieldText() == before; })) << "the field shows it again";
}

TEST_F(PathSelectorInputTest, ATypedPathIsTakenWhenItNeedNotExist) {
  open(0, kStart);
  typeIntoField("qxmnewfolder");
  EXPECT_TRUE(runLoopUntil([&] { return pathText() == "qxmnewfolder"; })) << pathText();
  EXPECT_EQ(fieldText(), "qxmnewfolder");
}

TEST_F(PathSelectorInputTest, TheBrowseButtonOpensTheFolderSelector) {
  open(UPathSelectorView::kMustExist, kStart);
  UControl* button = view->getButton();
  ASSERT_NE(button, nullptr);
  UPoint p(button->getWidth() / 2, button->getHeight() / 2);
  button->localToScreen(p);
  windowtest::click(p.h, p.v);
  ASSERT_TRUE(runLoopUntil([&] { return view->askedMode != -1; }));
  // The view is of the folder kind and its path must exist, so choosing is offered without
  // creating.
  EXPECT_EQ(view->askedMode, UPathSelectorView::kChooseFolder);
  EXPECT_FALSE(pathText().empty()) << "a cancelled selector leaves the path";
}
} // namespace
