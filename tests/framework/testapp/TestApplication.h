// The framework's test application: an application object that opens one document window
// ("Test Application", its placement stored under "Test Window") with the application's
// default menu bar (File and Edit; File > Quit ends it) and a view that records the mouse
// and keys it gets, and notes every start-up and shut-down step. The later screen tests
// grow their end-to-end tests on it.
#pragma once
#include "UApplication.h"
#include "UView.h"
#include <string>
#include <vector>

class TestApplication : public UApplication {
public:
  // A view that fills the window, paints itself and records its input.
  class InputView : public UView {
  public:
    explicit InputView(const URect& frame);
    bool drawSubviews(const URect& update) override;
    bool onMouseDown(const UPoint& p) override;
    bool onKeyDown(int32 event) override;
    std::vector<std::string> events;
  };

  TestApplication();
  UWindow* createMainWindow() override;
  UWindow* getMainWindow() const { return main_; }
  InputView* getInputView() const { return input_; }
  const std::vector<std::string>& getSteps() const { return steps_; }

protected:
  void onStep(const char* step) override { steps_.push_back(step); }

private:
  UWindow* main_ = nullptr;
  InputView* input_ = nullptr;
  std::vector<std::string> steps_;
};
