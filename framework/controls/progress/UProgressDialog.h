// The progress dialog: a modal window that does not block. The operation shows it, reports
// progress (text, value) and closes and releases it when done; every report handles pending
// window messages for a moment, so the dialog repaints and its Abort button and the Escape
// key work. With an abort flag the dialog has an Abort button; aborting sets the flag, which
// the operation checks after each report. With kTimeEstimate a line shows the estimated
// remaining time. The dialog never closes itself: a close request (Escape, the system's
// close, the application quitting) only signals the abort, so the operation that reports to
// it is never left with a destroyed dialog. User-interface thread only.
#pragma once
#include "UModalDialog.h"
#include "UProgressEstimate.h"

class UProgressBar;
class UTextView;

class UProgressDialog : public UModalDialog {
public:
  static constexpr int32 kAbortTag = 100;
  static constexpr int32 kTimeEstimate = 0x10;
  static constexpr int32 kWidth = 400;
  static constexpr int32 kHeight = 140;

  // The factory's form: no title, no abort flag.
  UProgressDialog();
  // Null title: the translated "Progress". A given abort flag is set to false.
  UProgressDialog(const char* title, bool* abortFlag, int32 style);
  UProgressDialog(const UProgressDialog&) = delete;
  ~UProgressDialog() override;
  CM_DECLARE_CLASS

  void update(CmObject* changedObject, int32 message) override;
  bool show() override;
  bool close() override;
  bool onKeyDown(int32 event) override;
  // Refused while the operation runs; signals the abort instead.
  bool requestClose() override;

  void setText(const char* text);
  void setAbortFlag(bool* flag);
  void setBarStyle(int32 style);
  void setValue(int32 v);
  void setMinimum(int32 m);
  void setMaximum(int32 m);
  // The estimate for the fraction done (getFractionDone).
  virtual void updateEstimate();
  // The standard form: the bar's position.
  virtual float getFractionDone() const;
  // The estimate for the fraction done (only with a time view).
  void updateTimeRemaining(float f);

  UProgressBar* getBar() const { return bar_; }
  UTextView* getTextView() const { return textView_; }
  UTextView* getTimeView() const { return timeView_; }
  bool isAborted() const { return aborted_; }
  const UProgressEstimate& getEstimate() const { return estimate_; }

protected:
  // Keeps the dialog alive while a report handles messages (a handler may release it).
  class Hold {
  public:
    explicit Hold(CmObject* o) : o_(o) { o_->addReference(); }
    ~Hold() { o_->dropReference(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

  private:
    CmObject* o_;
  };

  // The multi-step form's constructor: a taller frame; build makes the views.
  UProgressDialog(const char* title, bool* abortFlag, int32 style, int32 height);
  void addAbortButton();

private:
  void build(int32 style);
  void signalAbort();

  UProgressBar* bar_ = nullptr;
  UTextView* textView_ = nullptr;
  UTextView* timeView_ = nullptr;
  UProgressEstimate estimate_;
  bool* abortFlag_ = nullptr;
  bool aborted_ = false;
};
