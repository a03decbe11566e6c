// An alert with a view of its own below the text: a given view, or one built from a
// template of a UI description (its controller is the custom alert, whose values the
// template's controls bind to). run and runWithDontAsk build the alert, insert the view,
// run it and answer like UAlert::show. The alert is held only while run runs.
// User-interface thread only.
#pragma once
#include "UValueContainer.h"
#include "FString.h"

class UAlert;
class UView;

class UCustomAlert : public UValueContainer {
public:
  // The view is taken over (one reference) and goes with the alert it is shown in.
  explicit UCustomAlert(UView* customView);
  UCustomAlert(const char* descriptionText, const char* templateName);
  UCustomAlert(const UCustomAlert&) = delete;
  ~UCustomAlert() override;

  int32 run(const char* text, const char* button1, const char* button2, const char* button3);
  int32 runWithDontAsk(const char* text, const char* button1, const char* button2,
                       const char* button3, bool* dontAsk);

  // The alert while it runs, else null.
  UAlert* getAlert() const { return alert_; }
  void setStyle(int32 style) { style_ = style; }

  // Puts the view below the alert's text (above its buttons, which move down); nothing
  // without buttons, text frame or view. The alert takes the view.
  static void insertView(UAlert* alert, UView* view);

private:
  // The view to show: the given one, or the template's (null when it cannot be built).
  UView* takeView();

  UAlert* alert_ = nullptr;
  UView* customView_ = nullptr;
  FString descriptionText_;
  FString templateName_;
  int32 style_ = 0;
};
