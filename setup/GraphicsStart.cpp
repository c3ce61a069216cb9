/*
 * Registers the driver and font images held in two tables, then starts graphics on the adapter
 * that detection reports. The tables carry a display name beside each image so that a refusal can
 * say which one it was. StartGraphics keeps the driver and mode in shared variables, which go
 * through detection first and into InitGraph afterwards.
 */
#include "setup/GraphicsStart.h"

#include "console/Console.h"
#include "graphics/Images.h"
#include "graphics/Interface.h"
#include "runtime/ProgramEnd.h"

namespace setup {

ImageEntry DriverImages[5] = {
    {"AT&T", graphics::images::kAttDriver},       {"CGA", graphics::images::kCgaDriver},
    {"EGA/VGA", graphics::images::kEgaVgaDriver}, {"HERC", graphics::images::kHercDriver},
    {"PC-3270", graphics::images::kPc3270Driver},
};

ImageEntry FontImages[4] = {
    {"Gothic", graphics::images::kGothicFont},
    {"SansSerif", graphics::images::kSansSerifFont},
    {"Small", graphics::images::kSmallFont},
    {"Triplex", graphics::images::kTriplexFont},
};

std::int16_t DriverNumber;
std::int16_t ModeNumber;

void RegisterDrivers() {
  for (const ImageEntry& entry : DriverImages)
    if (graphics::RegisterDriverImage(entry.image) < 0) RegistrationFailed(entry.name);
}

void RegisterFonts() {
  for (const ImageEntry& entry : FontImages)
    if (graphics::RegisterFontImage(entry.image) < 0) RegistrationFailed(entry.name);
}

// Each console write runs its own output check.
void RegistrationFailed(std::string_view name) {
  console::WriteLine();
  console::WriteText(name);
  console::WriteText(" : ");
  console::WriteText(graphics::GraphErrorText(graphics::TakeGraphError()));
  console::WriteLine();
  runtime::Halt(1);
}

void StartGraphics(int background) {
  DriverNumber = graphics::kDetect;
  graphics::DetectAdapter(DriverNumber, ModeNumber);
  graphics::InitGraph(DriverNumber, ModeNumber, "");
  graphics::SetBackColor(background);
}

}  // namespace setup
