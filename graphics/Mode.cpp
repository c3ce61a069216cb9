// Adapter detection, the graphics mode's start on the framebuffer, and the way back to text.
#include <optional>

#include "console/FrontEnd.h"
#include "console/ScreenMemory.h"
#include "graphics/Framebuffer.h"
#include "graphics/State.h"
#include "runtime/Arena.h"

namespace graphics {
namespace {

// The number the video mode query gives for a graphics mode.
int VideoModeNumber(const DriverMode& m) {
  if (m.width == 640 && m.height == 480) return m.colours == 16 ? 0x12 : 0x11;
  if (m.width == 640 && m.height == 350) return m.colours == 2 ? 0x0F : 0x10;
  if (m.width == 640 && m.height == 200) return m.colours == 16 ? 0x0E : 0x06;
  if (m.width == 320 && m.height == 200) return 0x04;
  return 0x40;  // the adapter's own graphics mode, outside the BIOS numbers
}

// The registered mode `modeNumber` of the adapter, and whether any registered driver serves the
// adapter at all.
std::optional<DriverMode> RegisteredMode(std::int16_t adapter, std::int16_t modeNumber,
                                         bool& adapterServed) {
  adapterServed = false;
  for (int k = 0; k < state::driverCount; ++k) {
    for (const DriverMode& m : state::driverViews[k].modes) {
      if (m.adapter != adapter) continue;
      adapterServed = true;
      if (m.mode == modeNumber) return m;
    }
  }
  return std::nullopt;
}

}  // namespace

void DetectAdapter(std::int16_t& driver, std::int16_t& modeNumber) {
  if (state::noAdapter) {
    driver = state::Fail(kNotDetected);
    return;
  }
  // A monochrome display is a Hercules card; a colour display gets VGA at 640 x 480, 16 colours.
  if (console::VideoMode() == console::kMonoText) {
    driver = kHercules;
    modeNumber = 0;
  } else {
    driver = kVga;
    modeNumber = 2;
  }
}

void InitGraph(std::int16_t& driver, std::int16_t& modeNumber, std::string_view /*path*/) {
  if (state::active) {
    driver = state::Fail(kGraphicsError);
    return;
  }
  if (driver == kDetect) {
    DetectAdapter(driver, modeNumber);
    if (driver < 0) return;
  }
  bool adapterServed = false;
  const std::optional<DriverMode> found = RegisteredMode(driver, modeNumber, adapterServed);
  if (!found) {
    driver = state::Fail(adapterServed ? kInvalidMode : kDriverNotRegistered);
    return;
  }
  state::workBuffer = static_cast<std::uint8_t*>(runtime::Allocate(kWorkBufferSize));
  if (state::workBuffer == nullptr) {
    driver = state::Fail(kNoMemory);
    return;
  }
  state::mode = *found;
  state::textLogUsed = 0;
  state::savedVideoMode = console::VideoMode();
  console::SetVideoMode(VideoModeNumber(state::mode));
  ResetFramebuffer(state::mode.width, state::mode.height);
  state::backColour = 0;
  state::drawColour = state::mode.colours - 1;
  state::fontNumber = kBuiltInFont;
  state::textDirection = 0;
  state::textSize = 1;
  state::active = true;
  state::errorCode = kOk;
  state::PictureChanged();
}

void LeaveGraphics() {
  if (!state::active) return;
  runtime::Free(state::workBuffer, kWorkBufferSize);
  state::workBuffer = nullptr;
  state::textLogUsed = 0;
  state::active = false;
  console::SetVideoMode(state::savedVideoMode);
  if (console::FrontEnd* frontEnd = console::ActiveFrontEnd()) frontEnd->SetPicture(nullptr);
}

bool GraphicsActive() {
  return state::active;
}
int ColourCount() {
  return state::mode.colours;
}
int MaxX() {
  return FramebufferWidth() - 1;
}
int MaxY() {
  return FramebufferHeight() - 1;
}

void PretendNoAdapter(bool none) {
  state::noAdapter = none;
}

}  // namespace graphics
