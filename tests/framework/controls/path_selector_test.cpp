// The path selector view and the path controller: the field's and button's places from the
// scheme's metrics, text and path kept in step (a typed path that must exist and does not
// is put back; a text too long for the platform's paths is refused), the file selector's
// mode for each kind, and a cancelled selector changing nothing.
#include "FNPath.h"
#include "UPathController.h"
#include "UPathSelectorView.h"
#include "UScheme.h"
#include "UStringValue.h"
#include "UTextEdit.h"
#include "ViewTestSupport.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {
namespace fs = std::filesystem;

// A fresh folder with one file in it, removed at the end.
class Scratch {
public:
  // The counter separates folders made within one run, and the object's address helps to keep
  // apart runs that go on at the same time. The second file and folder give tests a valid start
  // path that differs from the one they type.
  Scratch() {
    static int32 serial = 0;
    root_ = fs::temp_directory_path() / ("qxm_path_selector_" + std::to_string(++serial) + "_" +
                                         std::to_string(reinterpret_cast<uintptr_t>(this)));
    fs::create_directories(root_ / "sub");
    fs::create_directories(root_ / "sub2");
    std::ofstream(root_ / "file.txt") << "x";
    std::ofstream(root_ / "file2.txt") << "x";
  }
  ~Scratch() {
    // The error goes into a variable because remove_all() would otherwise throw, and an exception
    // leaving a destructor ends the program.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  std::string text(const char* relative) const { return (root_ / relative).string(); }

private:
  fs::path root_;
};

// A view whose file selector answers from the test.
class TestPathView : public UPathSelectorView {
public:
  using UPathSelectorView::UPathSelectorView;
  int32 askedMode = -1;
  // The count tells a second request from the first, which the mode alone can't do when both ask
  // for the same one.
  int32 asked = 0;
  std::string answer; // empty: cancelled

protected:
  // The answer is written into the path object passed in, and true tells the caller to take it. An
  // empty answer returns false and leaves that path untouched.
  bool runFileSelector(int32 mode, FNPath& path) override {
    askedMode = mode;
    ++asked;
    if (answer.empty()) return false;
    path = FNPath(answer.c_str(), isFolderKind() ? FPath::kFolder : FPath::kFile);
    return true;
  }
};

std::string fieldText(UPathSelectorView& v) { return v.getTextValue()->getString().text(); }
std::string pathText(UPathSelectorView& v) { return v.getPath()->getFullPath().text(); }

// The field is searched for by type, since its position depends on whether there is a caption and
// a button.
UTextEdit* fieldOf(UView& v) {
  for (int32 i = 0; i < v.countSubviews(); ++i)
    if (v.getSubview(i)->isTypeOf("UTextEdit")) return static_cast<UTextEdit*>(v.getSubview(i));
  return nullptr;
}

using PathSelectorTest = ViewTest;

// A view can start from a text value or from a path, and either one must fill in the other. With
// neither it has no path and still counts as a folder view.
TEST_F(PathSelectorTest, ShowsTheTextOfItsValueOrOfItsPath) {
  Scratch scratch;
  auto* value = new UStringValue(scratch.text("file.txt").c_str());
  UPathSelectorView fromValue(URect(0, 0, 300, 30), 0x10, nullptr, nullptr, nullptr, value);
  EXPECT_EQ(fieldText(fromValue), scratch.text("file.txt"));
  EXPECT_EQ(pathText(fromValue), scratch.text("file.txt"));
  EXPECT_TRUE(fromValue.hasPath());
  // The view on the stack is still alive here and holds its own reference to the value.
  value->dropReference();

  auto* path = new FNPath(scratch.text("sub").c_str(), FPath::kFolder);
  UPathSelectorView fromPath(URect(0, 0, 300, 30), 0, path, nullptr, nullptr, nullptr);
  EXPECT_EQ(fromPath.getPath(), path) << "the view shares the path object";
  EXPECT_EQ(fieldText(fromPath), std::string(path->getFullPath().text()));
  path->dropReference();

  UPathSelectorView empty(URect(0, 0, 300, 30), 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(empty.hasPath());
  EXPECT_TRUE(empty.isFolderKind());
}

// All places are in the view's own coordinates: the frame runs from 10 to 410, so the right edge
// is 400. The button ends there, and the field fills what is left between caption and button with
// a gap on either side.
TEST_F(PathSelectorTest, PlacesCaptionFieldAndButtonByTheSchemeMetrics) {
  UScheme* scheme = UScheme::getCurrent();
  const int32 gap = scheme->getMetric(0), buttonH = scheme->getMetric(1);
  const int32 fieldH = scheme->getMetric(3);
  // A field lower than the button is moved down by half the difference to centre it: heights of 24
  // and 20 give 2. A field as high or higher stays at the top.
  const int32 shift = buttonH > fieldH ? (buttonH - fieldH) / 2 : 0;
  struct Case {
    const char* name;
    int32 style;
    const char* caption;
    const char* button;
  };
  const Case cases[] = {
      {"caption left, button", 0, "Folder", "Browse"},
      {"caption above, button", 0x1, "Folder", "Browse"},
      {"caption left, no button", 0, "Folder", nullptr},
      {"no caption, no button", 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UPathSelectorView v(URect(10, 10, 410, 80), c.style, nullptr, c.caption, c.button, nullptr);
    UView* caption = c.caption ? v.getSubview(0) : nullptr;
    UTextEdit* field = fieldOf(v);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(v.getSubview(v.countSubviews() - 1), field) << "the field is added last";
    const URect f = field->getFrame();
    if (!caption) {
      EXPECT_EQ(f.left, 0);
    } else if (c.style & 0x1) {
      EXPECT_EQ(f.left, 0);
      // A caption above the field is followed by half a gap only, plus the centring shift when
      // there is a button.
      EXPECT_EQ(f.top, caption->getFrame().bottom + gap / 2 + (c.button ? shift : 0));
    } else {
      EXPECT_EQ(f.left, caption->getFrame().right + gap);
      EXPECT_EQ(f.top, c.button ? shift : 0);
    }
    EXPECT_EQ(f.getHeight(), fieldH);
    if (c.button) {
      UControl* b = v.getButton();
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->getFrame().right, 400) << "the button reaches the right edge";
      EXPECT_EQ(b->getFrame().getHeight(), buttonH);
      EXPECT_EQ(f.right, b->getFrame().left - gap);
      EXPECT_EQ(b->getTag(), UPathSelectorView::kBrowseTag);
    } else {
      EXPECT_EQ(v.getButton(), nullptr);
      EXPECT_EQ(f.right, 400);
    }
  }
}

// In the style, 0x10 makes the view take files and 0x04 asks that the path exists. Existing isn't
// enough by itself: a file typed into a folder view is refused as well. The 5000 characters are
// refused even though that style doesn't ask for existence.
TEST_F(PathSelectorTest, TypedPathsAreTakenOrPutBack) {
  Scratch scratch;
  struct Case {
    const char* name;
    int32 style;
    std::string typed;
    bool taken;
  };
  const std::string missing = scratch.text("missing.txt");
  const Case cases[] = {
      {"an existing file that must exist", 0x14, scratch.text("file.txt"), true},
      {"a missing file that must exist", 0x14, missing, false},
      {"a missing file that need not exist", 0x10, missing, true},
      {"a folder given for a folder that must exist", 0x04, scratch.text("sub"), true},
      {"a file given for a folder that must exist", 0x04, scratch.text("file.txt"), false},
      {"a text too long for any path", 0x10, std::string(5000, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The start path exists and has the right kind, and it differs from each text typed, so taking
    // a path and keeping the old one can be told apart.
    const std::string start = (c.style & 0x10) ? scratch.text("file2.txt") : scratch.text("sub2");
    auto* path = new FNPath(start.c_str(), (c.style & 0x10) ? FPath::kFile : FPath::kFolder);
    UPathSelectorView v(URect(0, 0, 300, 30), c.style, path, nullptr, nullptr, nullptr);
    ChangeCounter watcher;
    v.addDependent(&watcher);
    const std::string before = pathText(v);
    v.getTextValue()->changeText(c.typed.c_str());
    deliverChanges();
    if (c.taken) {
      // The expected text goes through a path object too, so both sides are written the same way
      // whatever that does to separators.
      EXPECT_EQ(pathText(v), std::string(FNPath(c.typed.c_str(), 0).getFullPath().text()));
    } else {
      EXPECT_EQ(pathText(v), before) << "the path is unchanged";
      EXPECT_EQ(fieldText(v), before) << "the field shows the path again";
    }
    // This holds for refused texts as well: watchers hear of the change even when the old path
    // comes back.
    EXPECT_FALSE(watcher.messages.empty()) << "the view announces the change";
    // The watcher is declared after the view and so is destroyed before it; it must be taken off
    // the list while it still exists.
    v.removeDependent(&watcher);
    path->dropReference();
  }
}

// The view's own kind is read from all four bits of 0xF0, while the button looks only at 0x10.
// Style 0x30 shows the difference: 0x30 isn't equal to 0x10, so the view takes a folder, yet the
// button asks for the save mode.
TEST_F(PathSelectorTest, BrowseOpensTheSelectorOfTheKind) {
  Scratch scratch;
  struct Case {
    const char* name;
    int32 style;
    int32 mode;
  };
  const Case cases[] = {
      {"file that must exist: open", 0x14, UPathSelectorView::kOpenFile},
      {"file: save", 0x10, UPathSelectorView::kSaveFile},
      {"folder that must exist: choose", 0x04, UPathSelectorView::kChooseFolder},
      {"folder: choose or create", 0x00, UPathSelectorView::kChooseOrCreateFolder},
      {"other kind bits are a folder", 0x20, UPathSelectorView::kChooseOrCreateFolder},
      {"the button tests the file bit alone", 0x30, UPathSelectorView::kSaveFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestPathView v(URect(0, 0, 300, 30), c.style, nullptr, nullptr, "Browse", nullptr);
    ASSERT_NE(v.getButton(), nullptr);
    v.answer = (c.style & 0xF0) == 0x10 ? scratch.text("file.txt") : scratch.text("sub");
    UValue* pressed = v.getButton()->getValue();
    pressed->setValue(1);
    // The view is told of the press by hand, in place of the notification a click would bring.
    v.update(pressed, UValue::kChanged);
    EXPECT_EQ(v.asked, 1);
    EXPECT_EQ(v.askedMode, c.mode);
    EXPECT_EQ(fieldText(v), std::string(v.getPath()->getFullPath().text()));
    EXPECT_EQ(pathText(v), std::string(FNPath(v.answer.c_str(), 0).getFullPath().text()));
  }
}

TEST_F(PathSelectorTest, ACancelledSelectorChangesNothing) {
  Scratch scratch;
  auto* path = new FNPath(scratch.text("sub").c_str(), FPath::kFolder);
  TestPathView v(URect(0, 0, 300, 30), 0, path, nullptr, "Browse", nullptr);
  UValue* pressed = v.getButton()->getValue();
  pressed->setValue(1);
  v.update(pressed, UValue::kChanged);
  EXPECT_EQ(v.asked, 1);
  EXPECT_EQ(pathText(v), std::string(path->getFullPath().text()));
  // The same notification comes with the button's value back at 0. Only a press may open the
  // selector, so the count stays at 1.
  pressed->setValue(0);
  v.update(pressed, UValue::kChanged);
  EXPECT_EQ(v.asked, 1) << "a released button opens nothing";
  path->dropReference();
}

// The copy and the original refer to the very same path, text value and button objects, which is
// why the pointers themselves are compared and not their contents.
TEST_F(PathSelectorTest, ACloneSharesPathValueAndButtonSafely) {
  auto* original =
      new UPathSelectorView(URect(0, 0, 300, 30), 0x14, nullptr, nullptr, "Browse", nullptr);
  CmObject* copy = original->clone();
  ASSERT_NE(copy, nullptr);
  auto* c = static_cast<UPathSelectorView*>(copy);
  EXPECT_EQ(c->getPath(), original->getPath());
  EXPECT_EQ(c->getTextValue(), original->getTextValue());
  EXPECT_EQ(c->getStyle(), 0x14);
  UControl* button = c->getButton();
  ASSERT_EQ(button, original->getButton());
  // The copy outlives the original: its path, value and button stay usable.
  original->dropReference();
  // Disabling the copy reaches the shared button, which by now only the copy keeps in use.
  c->setEnabled(false);
  EXPECT_FALSE(button->isControlEnabled());
  EXPECT_FALSE(c->hasPath());
  copy->dropReference();
}

// The view keeps the text value and the browse button in the same state as itself, so one call
// turns off all three.
TEST_F(PathSelectorTest, EnablingFollowsTheTextValue) {
  UPathSelectorView v(URect(0, 0, 300, 30), 0, nullptr, nullptr, "Browse", nullptr);
  EXPECT_TRUE(v.isEnabled());
  v.setEnabled(false);
  EXPECT_FALSE(v.isEnabled());
  EXPECT_FALSE(v.getTextValue()->isEnabled());
  EXPECT_FALSE(v.getButton()->isControlEnabled());
}

// A controller whose file selector answers from the test.
class TestPathController : public UPathController {
public:
  using UPathController::UPathController;
  int32 askedMode = -1;
  std::string answer;

protected:
  // This works like the view's version above, but asks the controller for its kind when it builds
  // the path.
  bool runFileSelector(int32 mode, FNPath& path) override {
    askedMode = mode;
    if (answer.empty()) return false;
    path = FNPath(answer.c_str(), isFolder() ? FPath::kFolder : FPath::kFile);
    return true;
  }
};

TEST_F(PathSelectorTest, TheControllerKeepsItsValuesAndPathInStep) {
  Scratch scratch;
  auto* path = new FNPath(scratch.text("file.txt").c_str(), FPath::kFile);
  auto* controller = new TestPathController(path);
  EXPECT_FALSE(controller->isFolder()) << "the kind follows the path";
  UValue* text = controller->getValue("pathString");
  UValue* browse = controller->getValue("browse");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(text->getTag(), 100);
  EXPECT_EQ(browse->getTag(), 101);
  ChangeCounter watcher;
  // The watcher listens to the path object, not to the controller, so it shows that others who
  // share the path hear of the change.
  path->addDependent(&watcher);

  FString shown;
  text->toString(shown);
  EXPECT_STREQ(shown.text(), path->getFullPath().text());
  const std::string other = scratch.text("other.txt");
  text->setTextNotifying(other.c_str());
  deliverChanges();
  // The file "other.txt" was never created; it is taken because the controller doesn't yet ask
  // that the path exists.
  EXPECT_STREQ(path->getFullPath().text(), FNPath(other.c_str(), 0).getFullPath().text());
  EXPECT_FALSE(watcher.messages.empty()) << "the path announces its change";

  // The option works on a controller already in use and applies to the texts set from now on. The
  // path taken before stays, even though its file doesn't exist.
  controller->setOptions(UPathController::kMustExist);
  text->setTextNotifying(scratch.text("missing.txt").c_str());
  deliverChanges();
  EXPECT_STREQ(path->getFullPath().text(), FNPath(other.c_str(), 0).getFullPath().text());
  text->toString(shown);
  EXPECT_STREQ(shown.text(), path->getFullPath().text()) << "put back";

  controller->answer = scratch.text("file.txt");
  // Setting the browse value to 1 stands for a press of the button; the answer from the test then
  // replaces the path and passes the existence rule.
  browse->setValueNotifying(1);
  deliverChanges();
  EXPECT_EQ(controller->askedMode, 0) << "open one file";
  EXPECT_STREQ(path->getFullPath().text(),
               FNPath(scratch.text("file.txt").c_str(), 0).getFullPath().text());

  // The test's own reference keeps the path alive past the controller, so the watcher is removed
  // while both still exist.
  path->removeDependent(&watcher);
  controller->dropReference();
  path->dropReference();
  UPathController folder(true);
  EXPECT_TRUE(folder.isFolder());
  // A controller built from the folder flag alone makes a path of its own, so callers get one
  // without having passed any.
  EXPECT_NE(folder.getPath(), nullptr);
}
} // namespace
