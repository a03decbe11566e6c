// The cross-hair cursor's preference: five values ("enabled", "maskWidth", "maskColor",
// "lineColor", "lineStyle") that its page edits, copied into the program's cross-hair
// settings by apply, stored in the defaults group "UCrossHairCursor", and the command
// "Preferences"/"Tools - Use Cross Hair Cursor" that switches the cross-hair on and off.
// User-interface thread only.
#pragma once
#include "GPreference.h"
#include "IController.h"

class CCursorWidthValue;
class UColor;
class UColorValue;
class UIntValue;
class UPoint;

class UCrossHairPreference : public GPreference, public IController {
public:
  UCrossHairPreference();
  UCrossHairPreference(const UCrossHairPreference&) = delete;
  UCrossHairPreference& operator=(const UCrossHairPreference&) = delete;
  ~UCrossHairPreference() override;
  CmObject* clone() const override { return nullptr; }
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "UCrossHairPreference"; }
  bool isTypeOf(const char* className) const override;

  // The page: the skin's template "CrossHairCursorPreference" on this preference's values
  // (set from the settings), at the rectangle's top-left corner in its own size; null
  // without the template (one reference for the caller).
  UView* createEditView(const URect* rect) override;
  // Asks the user for a colour, starting from the one given, near the screen point; true
  // when one was chosen (it is then in the colour). The page's colour cells open it.
  using ColorChooser = bool (*)(UColor& color, const UPoint& where);
  static void setColorChooser(ColorChooser chooser);
  static ColorChooser getColorChooser();

  // The page's "Defaults": the values (not the settings) to off, width 2, a light green
  // mask, line colour 0 and style 2.
  void restoreDefault() override;
  // The values into the settings.
  void apply() override;
  // Into and from the defaults group "UCrossHairCursor".
  void saveToDefaults() override;
  void loadFromDefaults() override;
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;
  // The command's query and perform; a colour cell of the page that was clicked.
  int32 handleMessage(FMessage& message) override;
  void update(CmObject*, int32) override {}

  // IController: the values by name (made on first request).
  CmObject* getObject() override { return this; }
  UValue* getValue(const char* name) override;

  // The values from the settings.
  void takeSettings();

private:
  void makeValues();

  UValue* enabled_ = nullptr;
  CCursorWidthValue* maskWidth_ = nullptr;
  UColorValue* maskColor_ = nullptr;
  UColorValue* lineColor_ = nullptr;
  UIntValue* lineStyle_ = nullptr;
};

// Registers the command (no key), adds a preference under the path to the preference
// manager (when there is one) and to the command manager's handlers; once per run.
bool registerCrossHairPreference(const char** preferencePath);
