/*
 * Keeps a percentage and a text and shows them on a console as work proceeds. Changes to either
 * end in draw, which works from the stored state alone. The first begin draws; the last end sets
 * the value to 100, empties the text and draws once more. Without a console the state is still
 * kept.
 */
#include "FConsoleHook.h"
#include "FClass.h"
#include <string>

// The consoles are not among the framework's registered classes: the record is a key only.
FClass FConsoleHook::classRecord("FConsoleHook");
FClass* FConsoleHook::getClass() const { return &FConsoleHook::classRecord; }
bool FConsoleHook::isA(const char* className) const {
  return CmSameClassName(className, "FConsoleHook");
}
const char* FConsoleHook::getClassName() const { return "FConsoleHook"; }
bool FConsoleHook::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FConsoleHook") || CmObject::isTypeOf(className);
}

FConsoleHook::FConsoleHook(FConsole* console, int32 mode, const char* title)
    : console_(console), mode_(mode), title_(title ? title : "") {
  // The destructor gives this reference back. The cursor is read only here, so later draws return
  // to the same place.
  if (console_) {
    console_->addReference();
    console_->getCursor(position_);
  }
}

FConsoleHook::~FConsoleHook() {
  if (console_) console_->release();
}

void FConsoleHook::begin() {
  if (++depth_ == 1) draw();
}

void FConsoleHook::end() {
  // An unmatched end is ignored; a negative depth would keep the next begin from drawing.
  if (depth_ <= 0) return;
  if (--depth_ == 0) {
    value_ = kMaximum;
    text_ = "";
    draw();
  }
}

void FConsoleHook::setText(const char* text) {
  text_ = text ? text : "";
  draw();
}

void FConsoleHook::setValue(int32 value) {
  value_ = value < kMinimum ? kMinimum : value > kMaximum ? kMaximum : value;
  draw();
}

void FConsoleHook::advance(int32 steps) {
  // Summed in 64 bits: 90 plus the largest int32 would overflow before the limit applied.
  const int64 next = static_cast<int64>(value_) + steps;
  setValue(next < kMinimum ? kMinimum : next > kMaximum ? kMaximum : static_cast<int32>(next));
}

double FConsoleHook::fraction() const {
  return static_cast<double>(value_ - kMinimum) / static_cast<double>(kMaximum - kMinimum);
}

void FConsoleHook::draw() {
  if (!console_) return;
  const double f = fraction();
  switch (mode_) {
    case kBar: {
      console_->clearLine(position_.v);
      ConsolePoint size;
      console_->getSize(size);
      const int32 width = size.h;
      // Rounded to whole cells: width 80 at 46 percent gives 37. The label starts at column 36,
      // inside the bar, so its colours are swapped.
      const int32 count = static_cast<int32>(width * f + 0.5);
      if (count > 0)
        console_->write(FString(std::string(static_cast<size_t>(count), kBarChar).c_str()));
      const int32 column = width / 2 - 4;
      console_->setCursor(ConsolePoint{column, position_.v});
      const bool swapped = column < count;
      if (swapped) console_->swapColors();
      console_->printf("%.2f %%", f * 100.0);
      if (swapped) console_->swapColors();
      break;
    }
    case kLine:
      console_->clearLine(position_.v);
      console_->printf("(%.2f %%) %s %s...", f * 100.0, title_.text(), text_.text());
      break;
    case kSpinner: {
      static const char kSpinnerChars[] = "|/-\\|/-\\";
      console_->setCursor(position_);
      const char shown[2] = {kSpinnerChars[spinCounter_ % 8], 0};
      // An FString picks the overload that writes at once; a char pointer would be deferred.
      console_->write(FString(shown));
      spinCounter_ = (spinCounter_ + 1) % 8;
      break;
    }
    default: break;
  }
}
