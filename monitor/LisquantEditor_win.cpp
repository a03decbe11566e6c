/*
 * Builds the monitor's window and turns its controls into requests. open() creates the frame and,
 * inside it, the buttons, menus, list and lights; the plain pointers kept to them hold until
 * close() releases the frame and nulls them. A control change arrives in valueChanged(), which
 * goes through send() to the effect's dispatcher. In the other direction, idle() copies the
 * monitor's activity flags to the lights. Entries logged here must be finished with markComplete()
 * or setResult(), because the list's refresh stops at the first unfinished one.
 */
#include "LisquantEditor_win.h"

#include <cstdio>
#include <cstring>

namespace {

using V = LisquantLogValue;

// The position in this table is the number sent when an entry is chosen, and the three version
// headings take positions too: wantEvents is 1, beginEdit is 39 after the heading at 38. Inserting
// or moving a text changes the number of those behind it.
const char* const kTriggerTexts[LisquantEditor::kTriggerEntryCount] = {
    "<=====> QXM v2.0 <=====>",
    "wantEvents",
    "getTimeInfo",
    "tempoAt",
    "sendQxmEventsToHost",
    "getSampleRate",
    "getBlockSize",
    "getMasterVersion",
    "getCurrentUniqueId",
    "masterIdle",
    "isInputConnected",
    "isOutputConnected",
    "getNumAutomatableParameters",
    "getParameterQuantization",
    "ioChanged",
    "needIdle",
    "sizeWindow",
    "updateSampleRate",
    "updateBlockSize",
    "getInputLatency",
    "getOutputLatency",
    "getPreviousPlug",
    "getNextPlug",
    "willProcessReplacing",
    "getCurrentProcessLevel",
    "getAutomationState",
    "setOutputSamplerate",
    "getInputSpeakerArrangement",
    "getOutputSpeakerArrangement",
    "getHostVendorString",
    "getHostProductString",
    "getHostVendorVersion",
    "hostVendorSpecific",
    "canHostDo",
    "getHostLanguage",
    "getDirectory",
    "updateDisplay",
    "getQxmVersion",
    "<=====> QXM v2.1 <=====>",
    "beginEdit",
    "endEdit",
    "<=====> QXM v2.2 <=====>",
    "openFileSelector",
    "closeFileSelector"};

// Request codes, passed as the dispatcher's index argument. The first carries a control's tag and
// value, the second an entry number or a call's name, the third nothing more.
constexpr int32_t kParameterMessage = QXM_FOURCC('p', 'P', 'a', 'r');
constexpr int32_t kFilterMessage = QXM_FOURCC('f', 'i', 'l', 't');
constexpr int32_t kIdleMessage = QXM_FOURCC('I', 'd', 'l', 'e');

// A menu or control value as an entry index; -1 outside 0..limit - 1.
int32_t indexOf(float value, int32_t limit) {
  // The negated comparison also catches NaN, which fails every ordered comparison. With a limit of
  // 44, 43.0 gives 43 and 44.0 gives -1.
  if (!(value >= 0.0f) || value >= static_cast<float>(limit)) return -1;
  return static_cast<int32_t>(value);
}

} // namespace

LisquantEditorLink* createLisquantEditor(Lisquant* owner) { return new LisquantEditor(owner); }

const char* LisquantEditor::triggerEntry(int32_t index) {
  return index >= 0 && index < kTriggerEntryCount ? kTriggerTexts[index] : nullptr;
}

// The owner's log must exist before the editor is made, since the first statement appends to it.
// The background is loaded here and not in open(), so that rect has a size before a window exists;
// without the bitmap the fixed 441 x 248 is used.
LisquantEditor::LisquantEditor(Lisquant* owner) : AEffGUIEditor(owner) {
  LisquantLog::Ticket n = owner->getLog().append("EDITOR-> ********CONSTRUCTOR********", 2);
  backgroundBitmap_ = new CBitmap(50000);
  rect.left = 0;
  rect.top = 0;
  rect.right =
      static_cast<int16_t>(backgroundBitmap_->isLoaded() ? backgroundBitmap_->getWidth() : kWidth);
  rect.bottom = static_cast<int16_t>(backgroundBitmap_->isLoaded() ? backgroundBitmap_->getHeight()
                                                                   : kHeight);
  owner->getLog().markComplete(n);
}

LisquantEditor::~LisquantEditor() {
  // Closing first lets the frame go while the background it shows is still held, and puts the
  // close entry in the log ahead of the destructor's.
  if (frame) close();
  LisquantLog::Ticket n = monitor()->getLog().append("EDITOR-> ********DESTRUCTOR********", 2);
  backgroundBitmap_->forget();
  backgroundBitmap_ = nullptr;
  monitor()->getLog().markComplete(n);
}

bool LisquantEditor::getRect(ERect** out) {
  LisquantLog::Ticket n = monitor()->getLog().append("EDITOR-> getRect", 0);
  bool answer = AEffGUIEditor::getRect(out);
  int32_t one = 1;
  monitor()->getLog().setResult(n, V::kInt, &one);
  return answer;
}

// The log entry is finished on the failing path as well as at the end. When the window cannot be
// made, the frame is released and nulled and the base closed again, so a later open() starts from
// the closed state.
bool LisquantEditor::open(void* ptr) {
  if (frame) close(); // opened again without a close: the earlier frame and controls go
  LisquantLog& log = monitor()->getLog();
  LisquantLog::Ticket n = log.append("EDITOR-> open", 0);
  AEffGUIEditor::open(ptr);
  frame = new CFrame(CRect(0, 0, kWidth, kHeight), ptr, this);
  if (!frame->isOpen()) {
    frame->forget();
    frame = nullptr;
    AEffGUIEditor::close();
    log.markComplete(n);
    return false;
  }
  frame->setBackground(backgroundBitmap_);
  // Resources 50001 to 50008 land in slots 0 to 7. They are numbered apart from the control tags,
  // though the ranges overlap: the button with tag 50006 uses slot 3, which is resource 50004.
  for (int32_t i = 0; i < 8; i++)
    if (!bitmaps_[i]) bitmaps_[i] = new CBitmap(50001 + i);
  CBitmap* checkBox = bitmaps_[0];
  struct Kick {
    int32_t tag;
    CBitmap* bitmap;
    CRect size;
  };
  const Kick kicks[] = {{50003, bitmaps_[2], CRect(16, 42, 62, 60)},
                        {50006, bitmaps_[3], CRect(66, 42, 112, 60)},
                        {50004, bitmaps_[4], CRect(116, 42, 162, 60)}};
  // controls_ holds borrowed pointers for getControl(); the frame owns the views added to it.
  controls_.clear();
  for (const Kick& k : kicks) {
    CKickButton* button = new CKickButton(k.size, this, k.tag, 18, k.bitmap);
    frame->addView(button);
    controls_.push_back(button);
  }
  triggerMenu_ = new COptionMenu(CRect(166, 42, 212, 60), this, 50008, bitmaps_[1]);
  // The Trigger button and the filter menu's arrow carry their own faces: the chosen
  // entry's text is not written over them.
  triggerMenu_->setCurrentTextShown(false);
  frame->addView(triggerMenu_);
  controls_.push_back(triggerMenu_);
  logListView_ = new CListViewEx(CRect(11, 70, 428, 184), this);
  logListView_->setTitle("sequences");
  logListView_->setRowFont("Arial", 11);
  logListView_->setCurrentFrameColor(makeColor(250, 237, 186));
  frame->addView(logListView_);
  controls_.push_back(logListView_);
  struct OnOff {
    int32_t tag;
    CRect size;
    float value;
  };
  const OnOff checks[] = {{50001, CRect(117, 198, 134, 215), 1.0f},
                          {50002, CRect(117, 218, 134, 235), 1.0f},
                          {50007, CRect(16, 218, 33, 235), 0.0f}};
  for (const OnOff& c : checks) {
    COnOffButton* button = new COnOffButton(c.size, this, c.tag, checkBox);
    button->setValue(c.value);
    frame->addView(button);
    controls_.push_back(button);
  }
  filterMenu_ = new COptionMenu(CRect(16, 198, 33, 215), this, 50005, bitmaps_[7]);
  filterMenu_->setCurrentTextShown(false);
  frame->addView(filterMenu_);
  controls_.push_back(filterMenu_);
  const CRect lightRects[4] = {CRect(330, 202, 345, 207), CRect(330, 212, 345, 217),
                               CRect(330, 223, 345, 228), CRect(262, 223, 277, 228)};
  // The order of the lights must match the order of the flags in idle(): process,
  // processReplacing, processEvents, fxIdle.
  for (int32_t i = 0; i < 4; i++) {
    lights_[i] = new CMovieBitmap(lightRects[i], this, 50010 + i, 2, 5, bitmaps_[5]);
    frame->addView(lights_[i]);
    controls_.push_back(lights_[i]);
  }
  CSplashScreen* help = new CSplashScreen(CRect(132, 9, 219, 31), this, 50014, bitmaps_[6],
                                          CRect(0, 0, kWidth, kHeight));
  frame->addView(help);
  controls_.push_back(help);
  for (int32_t i = 0; i < kTriggerEntryCount; i++) triggerMenu_->addEntry(kTriggerTexts[i]);
  triggerMenu_->setFontColor(makeColor(0, 0, 0));
  triggerMenu_->setBackColor(makeColor(255, 255, 255));
  // The 44 entries fall into two columns, of 23 and 21.
  triggerMenu_->setNbItemsPerColumn(23);
  log.markComplete(n);
  // Comes after the filter menu exists, because addFilterName() drops names while filterMenu_ is
  // null.
  monitor()->restoreFilterMenu();
  return true;
}

// Each pointer into the frame is nulled here, since idle(), addFilterName() and the monitor's
// logList() tell a closed editor by null. The bitmaps go too; open() loads them anew.
void LisquantEditor::close() {
  LisquantLog::Ticket n = monitor()->getLog().append("EDITOR-> close", 0);
  // The frame owns the controls (and the list's scroll bar). Released, not deleted: inside
  // its own window procedure it goes when the message is done.
  if (frame) frame->forget();
  frame = nullptr;
  controls_.clear();
  logListView_ = nullptr;
  triggerMenu_ = nullptr;
  filterMenu_ = nullptr;
  for (CMovieBitmap*& light : lights_) light = nullptr;
  for (CBitmap*& bitmap : bitmaps_) {
    if (bitmap) bitmap->forget();
    bitmap = nullptr;
  }
  AEffGUIEditor::close();
  monitor()->getLog().markComplete(n);
}

// Answers null for an unknown tag, and for each tag while the editor is closed, as close() empties
// the list.
CControl* LisquantEditor::getControl(int32_t tag) const {
  for (CControl* c : controls_)
    if (c->getTag() == tag) return c;
  return nullptr;
}

void LisquantEditor::addFilterName(const char* name) {
  if (!filterMenu_ || !name) return;
  // A name hidden twice (several rows of one call) is listed once.
  for (int32_t i = 0; i < filterMenu_->getNbEntries(); i++)
    if (std::strcmp(filterMenu_->getEntry(i), name) == 0) return;
  filterMenu_->addEntry(name, -1);
}

// The code travels as the dispatcher's index, the index as its value, the text as its pointer and
// the value as its float. The text is borrowed for the length of the call.
void LisquantEditor::send(int32_t code, intptr index, const char* text, float value) {
  effect->dispatcher(qxmOpVendorSpecific, code, index, const_cast<char*>(text), value);
}

void LisquantEditor::valueChanged(CDrawContext* context, CControl* control) {
  // A request may make the host close the editor: its frame, and the control with it, stay
  // until this change is handled.
  struct Hold {
    explicit Hold(CFrame* f) : held(f) {
      if (held) held->remember();
    }
    ~Hold() {
      if (held) held->forget();
    }
    CFrame* held;
  } hold(frame);
  int32_t tag = control->getTag();
  switch (tag) {
    case 50005: {
      COptionMenu* menu = static_cast<COptionMenu*>(control);
      int32_t chosen = indexOf(menu->getValue(), menu->getNbEntries());
      if (chosen >= 0) {
        char name[COptionMenu::kMaxEntryLength + 1];
        // The name is copied before the request, because handling it may change the menu that owns
        // the text. The entry is removed afterwards.
        std::snprintf(name, sizeof(name), "%s", menu->getEntry(chosen));
        send(kFilterMessage, 0, name, 0.0f);
        menu->removeEntry(chosen);
      }
      menu->setDirty(true);
      break;
    }
    case 50008: {
      int32_t chosen = indexOf(control->getValue(), kTriggerEntryCount);
      // A heading sends its number like any other entry: the first one sends 0.
      if (chosen >= 0) send(kParameterMessage, 50008, nullptr, static_cast<float>(chosen));
      control->setDirty(true);
      break;
    }
    case 50009: {
      // Only the list's own notifications: its double click (10000) and scroll bar (9999)
      // are ignored. The numbers are taken first: each request refills the list.
      std::vector<int32_t> numbers;
      for (int32_t i = 0; i < logListView_->getCount(); i++) {
        const CListViewEx::Entry* e = logListView_->entryAt(i);
        if (e && e->filterRequest) numbers.push_back(e->value);
      }
      for (int32_t number : numbers) send(kFilterMessage, number, nullptr, 1.0f);
      break;
    }
    case 50001:
    case 50002:
    case 50003:
    case 50004:
    case 50006:
    case 50007:
      send(kParameterMessage, tag, nullptr, control->getValue());
      // With a context the new state is drawn at once; without one the control is marked for a
      // later redraw.
      if (context)
        control->draw(context);
      else
        control->setDirty(true);
      break;
    default: break;
  }
}

void LisquantEditor::idle() {
  AEffGUIEditor::idle();
  send(kIdleMessage, 0, nullptr, 0.0f);
  // Tested after the idle request, which may have led to the editor being closed; the lights would
  // then be null.
  if (!frame) return;
  const bool on[4] = {monitor()->processCalled(), monitor()->processReplacingCalled(),
                      monitor()->processEventsCalled(), monitor()->fxIdleCalled()};
  for (int32_t i = 0; i < 4; i++)
    if (lights_[i] && lights_[i]->getValue() != (on[i] ? 1.0f : 0.0f)) {
      lights_[i]->setValue(on[i] ? 1.0f : 0.0f);
      lights_[i]->setDirty(true);
    }
  // The flags stay set until they are reset here, on the 61st idle call with an open frame. The
  // lights were updated just before, so they go dark on the next call unless new activity has set
  // the flags again.
  if (++idleCounter_ > 60) {
    monitor()->resetActivityFlags();
    idleCounter_ = 0;
  }
}

bool LisquantEditor::onKeyDown(QxmKeyCode& keyCode) {
  LisquantLog& log = monitor()->getLog();
  LisquantLog::Ticket n = log.append("EDITOR-> onKeyDown", 0);
  // Kept as an int32_t and not a bool, because the log copies four bytes for a kInt value.
  int32_t handled = frame && frame->onKeyDown(keyCode) == 1 ? 1 : 0;
  log.setResult(n, V::kInt, &handled);
  return handled != 0;
}

bool LisquantEditor::onKeyUp(QxmKeyCode& keyCode) {
  LisquantLog& log = monitor()->getLog();
  LisquantLog::Ticket n = log.append("EDITOR-> onKeyUp", 0);
  int32_t handled = frame && frame->onKeyUp(keyCode) == 1 ? 1 : 0;
  log.setResult(n, V::kInt, &handled);
  return handled != 0;
}

bool LisquantEditor::setKnobMode(int32_t mode) {
  LisquantLog& log = monitor()->getLog();
  // The log copies the argument while appending, so the address of a local is enough.
  LisquantLog::Ticket n = log.append("EDITOR-> setKnobMode", 0, V::kInt, &mode);
  AEffGUIEditor::setKnobMode(mode);
  int32_t one = 1;
  log.setResult(n, V::kInt, &one);
  return true;
}
