/*
 * Keeps a console's two colour numbers and the attribute derived from them in agreement. Each
 * constructor except the copy, and each colour change, ends in updateAttribute, which packs both
 * colours into attribute_ through attributeFor and colourBits.
 */
#include "FStdConsole.h"
#include "FClass.h"
#include <new>

namespace {

constexpr uint16 kBlue = 1, kGreen = 2, kRed = 4, kIntensity = 8;
} // namespace

// The consoles are not among the framework's registered classes: the record is a key only.
FClass FStdConsole::classRecord("FStdConsole");
FClass* FStdConsole::getClass() const { return &FStdConsole::classRecord; }
// Matches this exact class name only, whereas isTypeOf also asks the base class.
bool FStdConsole::isA(const char* className) const {
  return CmSameClassName(className, "FStdConsole");
}
const char* FStdConsole::getClassName() const { return "FStdConsole"; }
bool FStdConsole::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FStdConsole") || FConsole::isTypeOf(className);
}

FStdConsole::FStdConsole() {
  openStandardHandles();
  updateAttribute();
}

FStdConsole::FStdConsole(intptr_t output, intptr_t input) : output_(output), input_(input) {
  updateAttribute();
}

// The copy shares the handle values with the original; neither closes them on destruction.
FStdConsole::FStdConsole(const FStdConsole& other)
    : FConsole(other), output_(other.output_), input_(other.input_), attribute_(other.attribute_) {}

CmObject* FStdConsole::clone() const { return new (std::nothrow) FStdConsole(*this); }

uint16 FStdConsole::colourBits(int32 colour) {
  if (colour == 0) return 0;
  if (colour == 1) return kRed | kGreen | kBlue | kIntensity;
  if (colour >= 2 && colour <= 11) return kRed | kGreen | kBlue;
  if (colour >= 12 && colour <= 26) {
    // Five families of three: plain, bright, plain.
    static const uint16 families[5] = {kRed, kGreen, kBlue, kRed | kBlue, kRed | kGreen};
    // Colour 16 gives 16 - 12 = 4: family 1 is green, and remainder 1 makes it bright, so the
    // result is 2 | 8 = 10.
    const int32 family = (colour - 12) / 3;
    const bool bright = (colour - 12) % 3 == 1;
    return static_cast<uint16>(families[family] | (bright ? kIntensity : 0));
  }
  return 0;
}

uint16 FStdConsole::attributeFor(int32 foreground, int32 background) {
  // Foreground 1 gives 15 and background 13 gives 12, which shifted by four bits is 192; together
  // they make 207.
  return static_cast<uint16>(colourBits(foreground) | (colourBits(background) << 4));
}

void FStdConsole::updateAttribute() { attribute_ = attributeFor(foreground_, background_); }

void FStdConsole::setForeground(int32 colour) {
  foreground_ = colour;
  updateAttribute();
}

void FStdConsole::setBackground(int32 colour) {
  background_ = colour;
  updateAttribute();
}

void FStdConsole::swapColors() {
  FConsole::swapColors();
  updateAttribute();
}
