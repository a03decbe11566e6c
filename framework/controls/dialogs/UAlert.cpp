#include "UAlert.h"
#include "FClass.h"
#include "FResourceArchive.h"
#include "FSystemLanguage.h"
#include "MultiByteText.h"
#include "FXmlFile.h"
#include "UApplication.h"
#include "UCheckBox.h"
#include "IViewServices.h"
#include "UDesktop.h"
#include "UDrawPort.h"
#include "UScheme.h"
#include "UTextLayout.h"
#include "UThreadUI.h"
#include "UTranslator.h"
#include "UValue.h"
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {
CmObject* newAlert() { return new (std::nothrow) UAlert; }

UTranslatableString kAlertOk = {"OK", 0};
UTranslatableString kDontShowAgain = {"Do not show this message again", 0};

constexpr int32 kMessageFont = 0;
constexpr int32 kLabelFont = 1;
constexpr uint32 kAlertStyle = 0x20F2;

bool isWordEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Appends the word, broken by line breaks into pieces no wider than the width: after the
// last path separator that fits (when that keeps at least half the piece), else after the
// last character that fits, never before a continuation byte; every piece holds at least
// one character.
void appendBrokenWord(std::string& out, std::string word, int32 width, const UFont& font) {
  while (word.size() > 1 && UFont::getStringWidth(font, word.c_str()) > width) {
    size_t fits = 1;
    size_t lo = 2, hi = word.size() - 1;
    while (lo <= hi) {
      const size_t mid = (lo + hi) / 2;
      if (UFont::getStringWidth(font, word.substr(0, mid).c_str()) <= width) {
        fits = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    while (fits > 1 && (static_cast<unsigned char>(word[fits]) & 0xC0) == 0x80) --fits;
    const size_t separator = word.find_last_of("/\\", fits - 1);
    if (separator != std::string::npos && separator + 1 >= (fits + 1) / 2) fits = separator + 1;
    out.append(word, 0, fits);
    out += '\n';
    word.erase(0, fits);
  }
  out += word;
}

// The text as the alert lays it out at the width: the text layout keeps a word whole on a
// line of its own, so a word wider than the alert's text (a long path) would run past its
// edge and be cut off; such a word is broken into lines. Double-byte text already breaks
// between any two characters.
std::string alertText(const char* text, int32 width, const UFont& font) {
  if (!text) return std::string();
  if (width <= 0 || IsMultiByteLanguage(FSystemLanguage::systemIndex())) return text;
  std::string out;
  for (const char* p = text; *p;) {
    const char* start = p;
    while (*p && !isWordEnd(*p)) ++p;
    appendBrokenWord(out, std::string(start, p), width, font);
    while (*p && isWordEnd(*p)) out += *p++;
  }
  return out;
}

// The alert's text in a group frame: the whole text wrapped to the frame's inner width, in
// the message font, from the top left.
class AlertText : public UView {
public:
  AlertText(const URect& frame, const char* text, const UFont& font, int32 margin)
      : UView(frame, nullptr), text_(text ? text : ""), font_(font), margin_(margin) {}
  // The width the text is wrapped to in a frame of the width.
  static int32 innerWidth(int32 frameWidth, int32 margin) {
    return frameWidth - margin - margin / 2;
  }
  // The height of the text wrapped as the frame of the width draws it.
  static int32 textHeight(const char* text, int32 frameWidth, int32 margin, const UFont& font) {
    const int32 width = innerWidth(frameWidth, margin);
    return getWrappedTextHeight(alertText(text, width, font).c_str(), width, font);
  }
  bool drawSubviews(const URect&) override {
    UDrawPort port(this);
    getScheme()->drawGroupFrame(port, getSizeRect(), nullptr);
    const URect inner(margin_, margin_, margin_ + innerWidth(getWidth(), margin_),
                      getHeight() - margin_);
    // Drawn in the font it was measured in (the port's own font is the system's).
    port.setFont(font_);
    drawWrappedText(&port, alertText(text_.c_str(), inner.getWidth(), font_).c_str(), inner, font_,
                    UTextLayout::kLeft | UTextLayout::kTop);
    return true;
  }
  const std::string& text() const { return text_; }

private:
  std::string text_;
  UFont font_;
  int32 margin_;
};

// The XML file helpers ask before replacing a file through the alert.
int32 askXmlFileQuestion(const char* text, const char* replaceButton, const char* cancelButton) {
  return UAlert::showWithDontAsk(text, replaceButton, cancelButton, nullptr, nullptr);
}

struct ConnectXmlFileQuestion {
  ConnectXmlFileQuestion() { SetXmlFileQuestionHook(&askXmlFileQuestion); }
} gConnectXmlFileQuestion;

// The translator's notice that a language switch needs a restart is shown by the alert
// (one OK button); its other messages stay with the translator.
void showTranslatorMessage(const char* title, const char* text) {
  if (!title || std::strcmp(title, "Language") != 0 || !text) return;
  UAlert::show(text, nullptr, nullptr, nullptr);
}

struct ConnectTranslatorMessages {
  ConnectTranslatorMessages() { UTranslator::global().setMessageHandler(&showTranslatorMessage); }
} gConnectTranslatorMessages;

// An archive that cannot be read says why through the alert (when its errors are shown).
void showArchiveAlert(const char* text) { UAlert::show(text, nullptr, nullptr, nullptr); }

struct ConnectArchiveAlerts {
  ConnectArchiveAlerts() { FResourceArchive::setAlertHook(&showArchiveAlert); }
} gConnectArchiveAlerts;

// Width of a text in the font (its own lines only).
int32 textWidth(const char* text, const UFont& font) {
  UPoint size;
  getTextExtent(text, font, &size);
  return size.h;
}
} // namespace

CM_DEFINE_CLASS(UAlert, UModalDialog, newAlert, 0)

UAlert::UAlert() = default;

UAlert::UAlert(int32* result, const char* text, const char* button1, const char* button2,
               const char* button3, bool* dontAsk, int32 style, Kind kind)
    : UModalDialog(URect(150, 150, 450, 300), style | static_cast<int32>(kAlertStyle), nullptr),
      result_(result),
      text_(text),
      buttonTexts_{button1, button2, button3},
      dontAsk_(dontAsk) {
  UScheme* scheme = getScheme();
  const int32 m = metric(kMetricMargin), bh = metric(kMetricButtonHeight);
  const UFont& messageFont = scheme->getFont(kMessageFont);
  const UFont& labelFont = scheme->getFont(kLabelFont);
  if (!buttonTexts_[0]) buttonTexts_[0] = UTranslatableString::get(kAlertOk);
  if (UApplication* app = UApplication::getApplication()) setTitle(app->getName().text());

  if (result_ && *result_ != 0) kind = kQuestion;
  if (UView* icon = newIconView(URect(m, m, m + kIconSize, m + kIconSize), kind)) {
    addView(icon);
  }
  if (result_) *result_ = 0;

  // The text's width: the widest of its first characters' lines.
  const std::string measured = text_ ? std::string(text_).substr(0, kMeasuredLength) : "";
  int32 w = measured.empty() ? 0 : textWidth(measured.c_str(), messageFont);
  w = std::min(w + 3 * m, static_cast<int32>(kMaxTextWidth));
  int32 buttonSum = 0;
  for (int32 i = 0; i < 3; ++i) {
    if (!buttonTexts_[i]) continue;
    int32 bw = textWidth(buttonTexts_[i], labelFont) + 20;
    if (m > 0) bw = (bw + m - 1) / m * m;
    buttonWidths_[i] = std::max(bw, metric(kMetricButtonWidth));
    buttonSum += buttonWidths_[i];
  }
  if (w < buttonSum) w = buttonSum;
  // The check box lies below the text, as wide as it: the text is at least as wide as the
  // box's title needs, so that the title is not cut off.
  UCheckBox* box = nullptr;
  if (dontAsk_) {
    box = new (std::nothrow) UCheckBox(URect(0, 0, 10, metric(kMetricCheckBoxHeight)), nullptr,
                                       UTranslatableString::get(kDontShowAgain));
    if (box && box->sizeToFit(0, 0)) w = std::max(w, box->getFrame().getWidth());
  }

  // Measured as the text frame draws it (the frame's inner width is narrower than w - 10,
  // which could leave the last line below the frame).
  const int32 textHeight = measured.empty() ? 0 : AlertText::textHeight(text_, w, m, messageFont);
  const int32 h = std::max(textHeight + 3 * m, static_cast<int32>(kIconSize));
  const URect textRect(2 * m + kIconSize, m, 2 * m + kIconSize + w, m + h);

  const int32 width = w + 3 * m + kIconSize;
  int32 height = h + bh + 3 * m;
  if (dontAsk_) height += m / 2 + metric(kMetricCheckBoxHeight);
  setSize(UPoint(width, height));
  URect screen;
  UDesktop::getMainScreenRect(screen);
  const URect frame = getFrame();
  if (UWindow* over = windowToCentreOver()) {
    // Over its window, kept within the screen; a stored position does not move it away.
    const URect outer = over->getFrame();
    const int32 left = outer.left + (outer.getWidth() - frame.getWidth()) / 2;
    const int32 top = outer.top + (outer.getHeight() - frame.getHeight()) / 2;
    moveTo(UPoint(std::max(screen.left, std::min(left, screen.right - frame.getWidth())),
                  std::max(screen.top, std::min(top, screen.bottom - frame.getHeight()))));
    setState(kRestored, true);
  } else {
    moveTo(UPoint(screen.left + (screen.getWidth() - frame.getWidth()) / 2,
                  screen.top + (screen.getHeight() - frame.getHeight()) / 2));
  }

  textFrame_ = new (std::nothrow) AlertText(textRect, text_, messageFont, m);
  if (textFrame_) {
    textFrame_->setAttachment(kAttachLeft | kAttachRight);
    addView(textFrame_);
  }

  if (dontAsk_) {
    const int32 top = textRect.bottom + m / 2;
    if (box) {
      box->setFrame(URect(textRect.left, top, width - m, top + metric(kMetricCheckBoxHeight)),
                    false);
      box->fitBoundsToFrame();
      box->setCommand(this, kDontAskTag);
      box->setAttachment(kAttachBottom);
      addView(box);
      checkBox_ = box;
    }
  }

  // Left to right first, second, third; the last one m from the right edge.
  const int32 top = height - m - bh, bottom = height - m;
  int32 x = width - m - buttonWidths_[0];
  if (buttonTexts_[1]) x -= m + buttonWidths_[1];
  if (buttonTexts_[2]) x -= m + buttonWidths_[2];
  for (int32 i = 0; i < 3; ++i) {
    if (!buttonTexts_[i]) continue;
    UView* button =
        newButton(URect(x, top, x + buttonWidths_[i], bottom), nullptr, buttonTexts_[i]);
    x += buttonWidths_[i] + m;
    if (!button) continue;
    if (auto* control = static_cast<UControl*>(CmObjectCast("UControl", button)))
      control->setCommand(this, i + 1);
    button->setAttachment(kAttachRight | kAttachBottom);
    addView(button);
    buttons_[i] = button;
  }
  if (buttons_[0]) {
    setDefaultButton(buttons_[0]);
    setFocusView(buttons_[0]);
    IViewServices::get().setFocusView(buttons_[0]);
  }
  setAttachment(kAttachAll);
}

CmObject* UAlert::clone() const { return nullptr; }

int32 UAlert::getButtonWidth(int32 index) const {
  return index >= 0 && index < 3 ? buttonWidths_[index] : 0;
}

UView* UAlert::getButton(int32 index) const {
  return index >= 0 && index < 3 ? buttons_[index] : nullptr;
}

const char* UAlert::getButtonText(int32 index) const {
  return index >= 0 && index < 3 ? buttonTexts_[index] : nullptr;
}

void UAlert::update(CmObject* changedObject, int32) {
  auto* value = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  if (!value) return;
  if (value->getTag() == kDontAskTag) {
    if (dontAsk_) *dontAsk_ = value->getValue() != 0;
    return;
  }
  if (value->getValue() == 0) return;
  if (result_) *result_ = value->getTag();
  close();
}

UWindow* UAlert::windowToCentreOver() {
  // The document windows, front to back: the first with the active look, else the first.
  UWindow* front = nullptr;
  for (UWindow* w : UDesktop::get().getPlane4()->getWindows()) {
    if (!w->isVisible() || w->isMinimized()) continue;
    if (w->getFlags() & kActiveLook) return w;
    if (!front) front = w;
  }
  return front;
}

int32 UAlert::run(const char* text, const char* button1, const char* button2, const char* button3,
                  bool* dontAsk, int32 style, Kind kind) {
  int32 result = 0;
  if (dontAsk) *dontAsk = false;
  auto* alert =
      new (std::nothrow) UAlert(&result, text, button1, button2, button3, dontAsk, style, kind);
  if (!alert) return 0;
  IViewServices& c = IViewServices::get();
  const bool idle = c.setIdleSuppressed(true);
  alert->setTopmost(false);
  alert->runModal();
  c.setIdleSuppressed(idle);
  alert->dropReference();
  return result;
}
