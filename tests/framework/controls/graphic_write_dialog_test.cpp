// The dialogs of interactive graphic writes on the test display, answered by real input: the
// "Image Options" dialog around a handler's settings view (OK writes, Cancel and Escape write
// nothing) and the alert with the handler's error text after a failed write. Writes that are
// not interactive, and failures without a text, show nothing.
#include "AlertInput.h"
#include "DialogDriver.h"
#include "FFileType.h"
#include "FMemoryStream.h"
#include "UDIBitmap.h"
#include "UGraphicFileHandler.h"
#include "UModalDialog.h"
#include "WindowTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using controltest::DialogDriver;
using controltest::kDialogMargin;

namespace {

// A handler whose settings view and write outcome each case chooses.
class OptionsHandler : public UGraphicFileHandler {
public:
  bool read(UDIBitmap&, FStream&, int32, int32, UGraphicMetaInfo*) override { return false; }
  bool canWrite() const override { return true; }
  // Any non-null failure makes the write fail, an empty string included; its text is copied into
  // error, where getErrorText finds it. A successful write puts exactly two bytes in the stream,
  // which the test later reads back as the stream position.
  bool write(const UDIBitmap&, FStream& stream, int32) override {
    ++writes;
    if (failure) {
      error = failure;
      return false;
    }
    return stream.write("ok", 2) == 2;
  }
  // Creates a new view at each call and counts the call even when it returns null. The title
  // "Options" is what the test searches for among the dialog's subviews.
  UView* getSettingsView() override {
    ++viewsAsked;
    return withView ? new UView(URect(0, 0, 200, 70), "Options") : nullptr;
  }
  const char* getErrorText() const override { return error.c_str(); }

  bool withView = false;
  // Null lets the write succeed, "" fails it without a text, and any other string fails it with
  // that text.
  const char* failure = nullptr;
  int32 writes = 0, viewsAsked = 0;
  std::string error;
};

// The handler is registered under this type and the test's stream carries the same one, which
// leads the write to OptionsHandler.
const FFileType& optionsType() {
  static const FFileType type("Options Picture", nullptr, "opx", nullptr, nullptr);
  return type;
}

// The lambda runs on the first call only, so the type is registered once and every case shares one
// handler. Whatever a case leaves in it must therefore be reset before the next.
OptionsHandler& handler() {
  static OptionsHandler* h = [] {
    auto* created = new OptionsHandler;
    created->addReference(); // one for the registry, one kept here
    EXPECT_TRUE(RegisterGraphicFileHandler(optionsType(), created));
    return created;
  }();
  return *h;
}

class GraphicWriteDialogTest : public controltest::DialogTest {};

TEST_F(GraphicWriteDialogTest, TheOptionsDialogAndTheErrorAlertAnswerRealInput) {
  enum Act { kNone, kOk, kCancel, kEscape, kAlertReturn };
  struct Case {
    const char* name;
    bool withView;
    const char* failure;
    bool interactive;
    Act act;
    // Read together with writes: false with 0 means the dialog stopped the write before the
    // handler was reached, false with 1 means the handler was called and failed.
    bool answer;
    int32 writes;
    const char* alertText; // the alert expected, null for none
  };
  const Case cases[] = {
      {"OK in the options dialog writes", true, nullptr, true, kOk, true, 1, nullptr},
      {"Cancel writes nothing", true, nullptr, true, kCancel, false, 0, nullptr},
      {"Escape writes nothing", true, nullptr, true, kEscape, false, 0, nullptr},
      {"without a settings view the write goes on at once", false, nullptr, true, kNone, true, 1,
       nullptr},
      {"a failed interactive write shows the handler's text", false, "Disk is full!", true,
       kAlertReturn, false, 1, "Disk is full!"},
      {"a failure without a text shows no alert", false, "", true, kNone, false, 1, nullptr},
      {"a write that is not interactive shows nothing", true, "Disk is full!", false, kNone, false,
       1, nullptr},
  };
  UDIBitmap bitmap(UPoint(4, 3), 24, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsHandler& h = handler();
    h.withView = c.withView;
    h.failure = c.failure;
    h.writes = h.viewsAsked = 0;
    h.error.clear();

    std::string title, alertText;
    URect viewFrame;
    bool unexpected = false;
    std::vector<DialogDriver::Step> steps;
    if (c.act == kNone) {
      // Without a modal loop the driver never runs: a dialog shown would be noticed, closed.
      steps.push_back([&] {
        unexpected = true;
        windowtest::pressKey("Escape");
        return true;
      });
    } else if (c.act == kAlertReturn) {
      // Returns false as long as no alert is up. The text is copied here, before the next step's
      // Return key dismisses the alert, and the window is activated so that the key goes to it.
      steps.push_back([&] {
        controltest::ShownAlert a;
        if (!controltest::shownAlert(&a)) return false;
        alertText = a.text;
        if (UWindow* w = DialogDriver::shownDialog()) windowtest::activate(w);
        return true;
      });
      steps.push_back([] {
        controltest::ShownAlert a;
        if (!controltest::shownAlert(&a)) return false;
        windowtest::pressKey("Return");
        return true;
      });
    } else {
      steps.push_back(DialogDriver::waitForDialog());
      // Title and frame are taken before the answering step, since the dialog is gone once it has
      // been answered.
      steps.push_back([&] {
        UWindow* w = DialogDriver::shownDialog();
        if (!w) return false;
        title = w->titleString().text();
        for (int32 i = 0; i < w->countSubviews(); ++i)
          if (UView* v = w->getSubview(i); v && std::string(v->titleString().text()) == "Options")
            viewFrame = v->getFrame();
        return true;
      });
      if (c.act == kEscape)
        steps.push_back(DialogDriver::key("Escape"));
      else
        steps.push_back(DialogDriver::clickView([&c](UWindow* w) {
          // The buttons are found by tag: 1 for OK, -1 for Cancel.
          return UModalDialog::findControlWithTag(w, c.act == kOk ? 1 : -1);
        }));
    }
    FMemoryStream stream;
    stream.setFileType(optionsType());
    // Starts as the opposite of the expected result, so the check below fails if WriteGraphic
    // never gets to run.
    bool answer = !c.answer;
    const bool played =
        drive(steps, [&] { answer = WriteGraphic(bitmap, stream, c.interactive, 0); });
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(h.writes, c.writes);
    EXPECT_FALSE(unexpected) << "no dialog was expected";
    // With kNone the only step must stay unplayed, so drive has to return false there and true for
    // every other act.
    EXPECT_EQ(played, c.act != kNone);
    // The count is 1 even where withView is false, because the handler is asked and answers null.
    EXPECT_EQ(h.viewsAsked, c.interactive ? 1 : 0) << "only interactive writes ask for the view";
    if (c.act == kOk || c.act == kCancel || c.act == kEscape) {
      EXPECT_EQ(title, "Image Options");
      EXPECT_EQ(viewFrame,
                URect(kDialogMargin, kDialogMargin, kDialogMargin + 200, kDialogMargin + 70))
          << "the view framed by the margin";
    }
    if (c.alertText) {
      EXPECT_EQ(alertText, c.alertText);
    }
    // Only a successful write moves the position, by the two bytes of "ok"; a cancelled or failed
    // one leaves it at 0.
    EXPECT_EQ(stream.tell(), c.answer ? 2 : 0);
  }
}
} // namespace
