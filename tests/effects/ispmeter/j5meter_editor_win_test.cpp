// j5meter's editor under Wine on the test display: opened by the host in its window, it
// shows the held peaks the meter computed for a test signal on the host's idle calls and
// resets them when clicked.
#include "AudioEffect.h"
#include "IspMeter.h"
#include "IspPeakText.h"
#include "MathConstants.h"
#include "QxmTestHost.h"
#include "Yx4ISPMeterGUI.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using qxmtest::ParentWindow;
using qxmtest::PluginLibrary;
using qxmtest::TestHost;

using mathconstants::kPi;

// A sine at a quarter of the sample rate with a 45-degree phase: samples at +-0.7071 times
// the amplitude, the continuous wave reaching the amplitude itself between them.
std::vector<std::vector<float>> quarterRateSine(double leftAmplitude, double rightAmplitude) {
  std::vector<std::vector<float>> in(2, std::vector<float>(4800));
  for (size_t i = 0; i < in[0].size(); i++) {
    const double s = std::sin(kPi / 2 * static_cast<double>(i) + kPi / 4);
    in[0][i] = static_cast<float>(leftAmplitude * s);
    in[1][i] = static_cast<float>(rightAmplitude * s);
  }
  return in;
}

class MeterEditor : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.isLoaded());
    ASSERT_NE(host.instantiate(library), nullptr);
    host.start(48000.0f, 512);
    ERect* rect = host.editorRect();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 210);
    EXPECT_EQ(rect->bottom - rect->top, 30);
    window.reset(new ParentWindow(210, 30));
    ASSERT_TRUE(host.openEditor(window->handle()));
    AudioEffect* effect = static_cast<AudioEffect*>(host.effect()->object);
    editor = static_cast<Yx4ISPMeterGUI*>(effect->getEditor());
    ASSERT_NE(editor, nullptr);
    idle();
  }
  void TearDown() override {
    if (host.effect()) {
      host.closeEditor();
      window.reset();
      host.close();
    }
  }
  // Host idle calls at 50 Hz for a while, with the window's events between them.
  void idle(int calls = 8) {
    for (int i = 0; i < calls; i++) {
      host.idleEditor();
      window->pump(20);
    }
  }
  // Pixels of a label's area whose colour is that of its text.
  int pixelsOf(int channel, uint32_t colour) {
    int count = 0;
    for (int y = 10; y < 20; y++)
      for (int x = 10 + 100 * channel; x < 110 + 100 * channel; x++)
        count += window->pixel(x, y) == colour ? 1 : 0;
    return count;
  }
  std::string shown(int channel) { return editor->getLabel(channel)->getText(); }

  PluginLibrary library{"j5meter"};
  TestHost host;
  std::unique_ptr<ParentWindow> window;
  Yx4ISPMeterGUI* editor = nullptr;
};

TEST_F(MeterEditor, SilenceShowsMinusInfinity) {
  EXPECT_EQ(shown(0), "L: -inf dB");
  EXPECT_EQ(shown(1), "R: -inf dB");
  EXPECT_EQ(window->pixel(2, 2), 0xffffffu); // white background
  EXPECT_GT(pixelsOf(0, 0x000000), 10);      // black text
}

TEST_F(MeterEditor, ReadingsMatchTheMeterAndTurnRedAboveFullScale) {
  const auto in = quarterRateSine(1.0, 1.5);
  std::vector<std::vector<float>> out;
  host.process(in, out, 512);
  idle();
  // The same meter run here on the same blocks gives the texts to the last digit.
  IspMeter own;
  own.resume();
  for (size_t pos = 0; pos < in[0].size(); pos += 512) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(512, in[0].size() - pos));
    float* inputs[2] = {const_cast<float*>(in[0].data() + pos),
                        const_cast<float*>(in[1].data() + pos)};
    std::vector<float> o0(static_cast<size_t>(n)), o1(static_cast<size_t>(n));
    float* outputs[2] = {o0.data(), o1.data()};
    own.process(inputs, outputs, n);
  }
  char expected[64];
  formatPeakText('L', own.getUpsampler(0).getPeak(), expected, sizeof(expected));
  EXPECT_EQ(shown(0), expected);
  formatPeakText('R', own.getUpsampler(1).getPeak(), expected, sizeof(expected));
  EXPECT_EQ(shown(1), expected);
  // And the continuous wave's own peak, the amplitude (not the samples' 0.7071 of it), is
  // what the readings show, within the meter's accuracy.
  EXPECT_NEAR(std::stod(shown(0).substr(3)), 0.0, 0.25);
  EXPECT_NEAR(std::stod(shown(1).substr(3)), 20 * std::log10(1.5), 0.25);
  // The label repaints in its new colour when the window next paints, which a loaded
  // machine may not have reached yet: give it up to two seconds.
  for (int i = 0; i < 100 && pixelsOf(1, 0x000000) > 0; i++) window->pump(20);
  EXPECT_GT(pixelsOf(1, 0x800000), 10); // dark red above full scale
  EXPECT_EQ(pixelsOf(1, 0x000000), 0);
  window->screenshot("j5meter_editor_readings");
}

TEST_F(MeterEditor, ClosingTheEffectWithTheEditorOpenTakesItsWindow) {
  HWND parent = static_cast<HWND>(window->handle());
  ASSERT_NE(GetWindow(parent, GW_CHILD), nullptr);
  host.close(); // no editor close first
  EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
  window->pump(50);
}

TEST_F(MeterEditor, ClickResetsTheHeldPeaks) {
  struct Case {
    const char* name;
    bool resumed;
    int x, y;
  } cases[] = {{"running: at the next block", true, 50, 15}, {"suspended: at once", false, 205, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<float>> out;
    host.resume();
    host.process(quarterRateSine(0.5, 0.5), out, 512);
    // Silence longer than the interpolator, so that the reading after the reset (which
    // clears the held peaks, not the running signal) is the silence's.
    std::vector<std::vector<float>> longSilence(2, std::vector<float>(2048, 0.f));
    host.process(longSilence, out, 512);
    idle();
    ASSERT_NE(shown(0), "L: -inf dB");
    if (!c.resumed) host.suspend();
    window->click(c.x, c.y);
    if (c.resumed) {
      idle();
      EXPECT_NE(shown(0), "L: -inf dB"); // not before the next block
      std::vector<std::vector<float>> silence(2, std::vector<float>(64, 0.f));
      host.process(silence, out, 64);
    }
    idle();
    EXPECT_EQ(shown(0), "L: -inf dB");
    EXPECT_EQ(shown(1), "R: -inf dB");
  }
}

// Arial's advance widths (units of 2048 to the em) of the characters a reading uses; the
// Liberation Sans face the tests show Arial with has the same.
double arialUnits(char c) {
  switch (c) {
    case ' ':
    case ':':
    case '.':
    case 'f': return 569;
    case '+': return 1196;
    case '-': return 682;
    case 'B': return 1366;
    case 'R': return 1479;
    case 'i': return 455;
    default: return 1139; // the digits, L, d and n
  }
}
double arialWidth(const std::string& text, double pixels) {
  double units = 0;
  for (char c : text) units += arialUnits(c);
  return units * pixels / 2048;
}
// The same as the screen lays it out: each advance hinted to whole pixels.
int hintedArialWidth(const std::string& text, double pixels) {
  int width = 0;
  for (char c : text) width += static_cast<int>(std::lround(arialUnits(c) * pixels / 2048));
  return width;
}

// Both readings show whole: every column and row of their text lies inside the label,
// and the text is as wide as Arial makes it at the labels' size.
TEST_F(MeterEditor, ReadingsFitTheirLabelsInArialsWidths) {
  std::vector<std::vector<float>> out;
  host.process(quarterRateSine(0.9, 0.02), out, 512);
  idle();
  for (int i = 0; i < 100 && pixelsOf(1, 0x000000) == 0; i++) window->pump(20);
  window->screenshot("j5meter_editor_fits");
  for (int channel = 0; channel < 2; channel++) {
    SCOPED_TRACE(shown(channel));
    const int left = 10 + 100 * channel, right = left + 100;
    int first = right, last = -1, top = 30, bottom = -1;
    for (int y = 0; y < 30; y++)
      for (int x = left - 5; x < right + 5 && x < 210; x++)
        if (window->pixel(x, y) != 0xffffffu) {
          if (x >= left && x < right) {
            first = std::min(first, x);
            last = std::max(last, x);
          }
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(last, first);
    // Inside the label, not at its edges, where the text would be cut.
    EXPECT_GT(first, left);
    EXPECT_LT(last, right - 1);
    EXPECT_GT(top, 10);
    EXPECT_LT(bottom, 19);
    // The ink spans the text's hinted advance less the first and last side bearings.
    const int advance = hintedArialWidth(shown(channel), Yx4ISPMeterGUI::kLabelFontSize);
    EXPECT_LE(last - first + 1, advance);
    EXPECT_GE(last - first + 1, advance - 3);
  }
}

TEST_F(MeterEditor, LongestReadingFitsTheLabelInArialsWidths) {
  EXPECT_LT(arialWidth("L: -100.00000000 dB", Yx4ISPMeterGUI::kLabelFontSize), 100.0);
}

// Opened again without a close, the editor keeps one frame; without a window to open in
// it answers that it did not open.
TEST_F(MeterEditor, OpeningTwiceKeepsOneFrameAndNoWindowAnswersZero) {
  HWND parent = static_cast<HWND>(window->handle());
  HWND first = GetWindow(parent, GW_CHILD);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(host.openEditor(window->handle()));
  EXPECT_FALSE(IsWindow(first));
  int children = 0;
  for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) children++;
  EXPECT_EQ(children, 1);
  host.closeEditor();
  for (void* bad : {static_cast<void*>(nullptr), reinterpret_cast<void*>(0x1234)}) {
    EXPECT_FALSE(host.openEditor(bad));
    EXPECT_EQ(editor->getLabel(0), nullptr);
    host.idleEditor(); // idle while closed does nothing
  }
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle();
  EXPECT_EQ(shown(0), "L: -inf dB");
}

// The host destroys its window before closing the editor and goes on with idle calls;
// the close then leaves nothing, and the editor opens again in a new window.
TEST_F(MeterEditor, HostWindowDestroyedBeforeTheEditorIsClosed) {
  HWND parent = static_cast<HWND>(window->handle());
  HWND child = GetWindow(parent, GW_CHILD);
  DestroyWindow(parent);
  window->pump(30);
  EXPECT_FALSE(IsWindow(child));
  std::vector<std::vector<float>> out;
  host.process(quarterRateSine(0.5, 0.5), out, 512);
  idle(10);
  host.closeEditor();
  window.reset(new ParentWindow(210, 30));
  ASSERT_TRUE(host.openEditor(window->handle()));
  idle();
  EXPECT_NE(shown(0), "L: -inf dB");
}

// Many openings and closings with idle calls while closed.
TEST_F(MeterEditor, ManyOpenCloseCyclesWithIdleWhileClosed) {
  HWND parent = static_cast<HWND>(window->handle());
  for (int i = 0; i < 40; i++) {
    SCOPED_TRACE(i);
    host.closeEditor();
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    host.idleEditor();
    ASSERT_TRUE(host.openEditor(window->handle()));
    host.idleEditor();
    window->pump(5);
  }
  idle();
  EXPECT_EQ(window->pixel(2, 2), 0xffffffu);
  EXPECT_GT(pixelsOf(0, 0x000000), 10);
}

} // namespace
