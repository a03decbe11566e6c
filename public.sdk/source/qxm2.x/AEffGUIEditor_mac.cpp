// Mac bodies of the editor base. The tick count and the event-loop wait run on the
// standard clock until the Carbon stand-ins offer them; nothing resizes the host's window
// when the host cannot.
#include "AEffGUIEditor.h"

#include <chrono>
#include <thread>

void AEffGUIEditor::platformAttach() {}

void AEffGUIEditor::platformDetach() {}

uint32_t AEffGUIEditor::getTicks() {
  using namespace std::chrono;
  // Sixtieths of a second, as milliseconds: the Mac tick count's resolution.
  const auto ticks =
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() * 60 / 1000;
  return static_cast<uint32_t>(ticks * 1000 / 60);
}

void AEffGUIEditor::wait(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void AEffGUIEditor::afterFrameIdle() {}

bool AEffGUIEditor::resizeHostWindows(int32_t, int32_t) { return true; }
