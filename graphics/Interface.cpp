/*
 * Runs the graphics session, from registered images through a chosen mode to drawn text and back
 * to text mode. MakeGraphicsReady empties the registrations, the images are registered, and
 * InitGraph looks for the wanted mode among the drivers and allocates the work buffer that
 * LeaveGraphics frees. Text is stroked into the framebuffer with the current settings, noted in
 * the work buffer's log and announced to the front end. Refused requests mostly leave a code in
 * errorCode for TakeGraphError, while drawing outside a session ends the program. All state is
 * file-wide, so there is one session at a time.
 */
#include "graphics/Interface.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "console/Console.h"
#include "console/FrontEnd.h"
#include "console/ScreenMemory.h"
#include "graphics/Framebuffer.h"
#include "graphics/ImageCheck.h"
#include "graphics/Images.h"
#include "graphics/Picture.h"
#include "graphics/StrokeText.h"
#include "runtime/Arena.h"
#include "runtime/ProgramEnd.h"

namespace graphics {
namespace {

constexpr int kDriverPlaces = 10;

// The stroked fonts whose numbers are kept for their names.
struct KeptFont {
  std::string_view name;
  int number;
};
// A font with one of these names gets its fixed number whatever the order of registration.
constexpr KeptFont kKeptFonts[] = {{"TRIPLEX", kTriplexFont},
                                   {"SMALL", kSmallFont},
                                   {"SANSSERF", kSansSerifFont},
                                   {"GOTHIC", kGothicFont}};
constexpr int kFirstFreeFont = 5;

// Only the spans are kept, so the image bytes must outlive their registration. Places below
// driverCount have passed ReadDriverImage, which is why later reads use its result without a test.
std::span<const std::uint8_t> drivers[kDriverPlaces];
int driverCount = 0;
// Index 0 is never filled, which lets RegisterFontImage use 0 for "no place found".
std::span<const std::uint8_t> fonts[kFontPlaces + 1];  // 1 to 10
std::int16_t errorCode = kOk;
bool noAdapter = false;

bool active = false;
int savedVideoMode = console::kColourText;
DriverMode mode{};
std::uint8_t* workBuffer = nullptr;
// Bytes of the work buffer in use, which is also where the next record starts.
std::size_t textLogUsed = 0;

int backColour = 0;
int drawColour = 15;
int fontNumber = kBuiltInFont;
int textDirection = 0;
int textSize = 1;

// The names of the driver and font files in use; every image comes from memory, so no file is.
const std::string driverFileName;
const std::string fontFileName;

std::int16_t Fail(std::int16_t code) {
  errorCode = code;
  return code;
}

// Every drawing operation needs graphics active; otherwise the program ends here.
void RequireActive() {
  if (active) return;
  console::WriteText("BGI Error: Graphics not initialized (use InitGraph)");
  console::WriteLine();
  runtime::Halt(1);
}

// The framebuffer has changed: the display shows it again at its next wait.
void PictureChanged() {
  if (console::FrontEnd* frontEnd = console::ActiveFrontEnd()) {
    const console::Picture picture = CurrentPicture();
    frontEnd->SetPicture(&picture);
  }
}

// Reduces a colour to what the mode can hold: 15 becomes 15, 3 or 1 with 16, 4 or 2 colours. In a
// four-colour mode 4 becomes 0, the background, while with two colours every non-zero value draws.
std::uint8_t PixelIndex(int colour) {
  switch (mode.colours) {
    case 16:
      return static_cast<std::uint8_t>(colour & 15);
    case 4:
      return static_cast<std::uint8_t>(colour & 3);
    default:
      return colour != 0 ? 1 : 0;
  }
}

// The number the PC's video mode query gives for a graphics mode.
int VideoModeNumber(const DriverMode& m) {
  if (m.width == 640 && m.height == 480) return m.colours == 16 ? 0x12 : 0x11;
  if (m.width == 640 && m.height == 350) return m.colours == 2 ? 0x0F : 0x10;
  if (m.width == 640 && m.height == 200) return m.colours == 16 ? 0x0E : 0x06;
  if (m.width == 320 && m.height == 200) return 0x04;
  return 0x40;  // the adapter's own graphics mode, outside the BIOS numbers
}

// The caller supplies the storage for the font because style.font points into it; it must live as
// long as the returned style is used.
TextStyle CurrentStyle(std::optional<FontView>& font) {
  TextStyle style;
  if (fontNumber == kBuiltInFont) {
    // The built-in font is the small font's drawing at one unit a pixel for size 1.
    font = ReadFontImage(images::kSmallFont);
    style.divisor = 1;
  } else {
    font = ReadFontImage(fonts[fontNumber]);
    style.divisor = font->divisor;
  }
  style.font = &*font;
  style.size = textSize;
  style.direction = textDirection;
  return style;
}

// The text log in the work buffer: a record a text, x, y (2 bytes each), colour, width (2),
// capital height, direction, length, then the characters.
constexpr std::size_t kRecordHead = 10;

void LogText(int x, int y, int width, int capitals, std::string_view text) {
  // The length is stored in one byte, so the log keeps at most 255 characters of a text, though
  // all of it is drawn.
  std::size_t length = std::min<std::size_t>(text.size(), 255);
  // A record goes in whole or not at all. A text that does not fit is still drawn but missing from
  // DrawnTexts, and a shorter one after it may still fit.
  if (workBuffer == nullptr || textLogUsed + kRecordHead + length > kWorkBufferSize) return;
  std::uint8_t* r = workBuffer + textLogUsed;
  auto put16 = [](std::uint8_t* p, int v) {
    // Low byte first, in two's complement: -1 is stored as FF FF and read back as -1. Values
    // beyond 16 bits lose their upper part.
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  put16(r, x);
  put16(r + 2, y);
  r[4] = PixelIndex(drawColour);
  put16(r + 5, width);
  r[7] = static_cast<std::uint8_t>(std::clamp(capitals, 0, 255));
  r[8] = static_cast<std::uint8_t>(textDirection);
  r[9] = static_cast<std::uint8_t>(length);
  std::memcpy(r + kRecordHead, text.data(), length);
  textLogUsed += kRecordHead + length;
}

}  // namespace

void MakeGraphicsReady() {
  // A run that ended in graphics mode left nothing to give back: its arena has gone with it.
  active = false;
  workBuffer = nullptr;
  textLogUsed = 0;
  std::fill(std::begin(drivers), std::end(drivers), std::span<const std::uint8_t>{});
  std::fill(std::begin(fonts), std::end(fonts), std::span<const std::uint8_t>{});
  driverCount = 0;
  errorCode = kOk;
}

// On success the result is the driver's place, counted from 0; on failure it is the error code,
// which is also kept in errorCode.
std::int16_t RegisterDriverImage(std::span<const std::uint8_t> image) {
  if (active) return Fail(kGraphicsError);
  std::optional<DriverView> driver = ReadDriverImage(image);
  if (!driver) return Fail(kInvalidDriver);
  // A driver of a name already registered takes its place again.
  for (int k = 0; k < driverCount; ++k) {
    if (ReadDriverImage(drivers[k])->name == driver->name) {
      drivers[k] = image;
      errorCode = kOk;
      return static_cast<std::int16_t>(k);
    }
  }
  // A full table refuses only a new name; replacing a registered driver has already returned
  // above.
  if (driverCount == kDriverPlaces) return Fail(kGraphicsError);
  drivers[driverCount] = image;
  errorCode = kOk;
  return static_cast<std::int16_t>(driverCount++);
}

std::int16_t RegisterFontImage(std::span<const std::uint8_t> image) {
  std::optional<FontView> font = ReadFontImage(image);
  if (!font) return Fail(kInvalidFont);
  int place = 0;
  for (const KeptFont& kept : kKeptFonts)
    if (kept.name == font->name) place = kept.number;
  if (place == 0) {
    // Another font: its own place again, else the first free one of 5 to 10.
    for (int k = kFirstFreeFont; k <= kFontPlaces && place == 0; ++k)
      if (!fonts[k].empty() && ReadFontImage(fonts[k])->name == font->name) place = k;
    // A match by name leaves place non-zero and skips this search. Six places are free for other
    // fonts, so a seventh name is refused.
    for (int k = kFirstFreeFont; k <= kFontPlaces && place == 0; ++k)
      if (fonts[k].empty()) place = k;
    if (place == 0) return Fail(kGraphicsError);
  }
  fonts[place] = image;
  errorCode = kOk;
  return static_cast<std::int16_t>(place);
}

// Both parameters are outputs. On failure driver receives the error code and modeNumber keeps its
// value.
void DetectAdapter(std::int16_t& driver, std::int16_t& modeNumber) {
  if (noAdapter) {
    driver = Fail(kNotDetected);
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

// The outcome comes back in driver: the adapter number on success, an error code on failure. Every
// step that can fail comes before the video mode and the drawing settings are touched, so a
// refusal leaves the text screen as it was.
void InitGraph(std::int16_t& driver, std::int16_t& modeNumber, std::string_view /*path*/) {
  if (active) {
    driver = Fail(kGraphicsError);
    return;
  }
  if (driver == kDetect) {
    DetectAdapter(driver, modeNumber);
    if (driver < 0) return;
  }
  std::optional<DriverMode> found;
  // Tells apart a wrong mode of an adapter that some driver serves from an adapter that no driver
  // serves.
  bool adapterServed = false;
  for (int k = 0; k < driverCount && !found; ++k) {
    std::optional<DriverView> view = ReadDriverImage(drivers[k]);
    for (const DriverMode& m : view->modes) {
      if (m.adapter != driver) continue;
      adapterServed = true;
      if (m.mode == modeNumber) found = m;
    }
  }
  if (!found) {
    driver = Fail(adapterServed ? kInvalidMode : kDriverNotRegistered);
    return;
  }
  // Allocated last among the checks, so that no earlier refusal has a buffer to give back.
  workBuffer = static_cast<std::uint8_t*>(runtime::Allocate(kWorkBufferSize));
  if (workBuffer == nullptr) {
    driver = Fail(kNoMemory);
    return;
  }
  mode = *found;
  textLogUsed = 0;
  // This must be read before the switch below, or LeaveGraphics would return to the graphics mode.
  savedVideoMode = console::VideoMode();
  console::SetVideoMode(VideoModeNumber(mode));
  ResetFramebuffer(mode.width, mode.height);
  backColour = 0;
  // The highest index of the mode: 15, 3 or 1.
  drawColour = mode.colours - 1;
  fontNumber = kBuiltInFont;
  textDirection = 0;
  textSize = 1;
  active = true;
  errorCode = kOk;
  PictureChanged();
}

// Reading the code clears it, so a caller needing it twice must keep it. A later successful
// registration or InitGraph also resets it, so it has to be taken before the next such call.
std::int16_t TakeGraphError() {
  std::int16_t code = errorCode;
  errorCode = kOk;
  return code;
}

std::string GraphErrorText(std::int16_t code) {
  switch (code) {
    case kOk:
      return "No error";
    case kNotActive:
      return "Graphics not started";
    case kNotDetected:
      return "No supported graphics adapter found";
    case kDriverNotRegistered:
      return "No driver registered for this adapter";
    case kInvalidDriver:
      return "Invalid device driver file (" + driverFileName + ")";
    case kNoMemory:
      return "Too little memory for graphics";
    case kFontNotRegistered:
      return "Font not registered";
    case kInvalidMode:
      return "No such mode for this adapter";
    case kGraphicsError:
      return "Graphics error";
    case kInvalidFont:
      return "Invalid font file (" + fontFileName + ")";
    case kInvalidFontNumber:
      return "No such font number";
    default:
      return "Graphics error " + std::to_string(code);
  }
}

void SetBackColor(int colour) {
  RequireActive();
  // A colour out of range is ignored without an error code, and an unchanged one spares the front
  // end a new picture.
  if (colour < 0 || colour > 15 || colour == backColour) return;
  backColour = colour;
  PictureChanged();
}

// The number is kept as given and reduced by PixelIndex only when text is drawn.
void SetDrawColor(int colour) {
  RequireActive();
  drawColour = colour;
}

// Both refusals return before anything is stored, so the previous font, direction and size stay in
// force together.
void SetTextFont(int font, int direction, int size) {
  RequireActive();
  if (font < 0 || font > kFontPlaces) {
    Fail(kInvalidFontNumber);
    return;
  }
  if (font != kBuiltInFont && fonts[font].empty()) {
    Fail(kFontNotRegistered);
    return;
  }
  fontNumber = font;
  textDirection = direction == 1 ? 1 : 0;
  // Sizes out of range are moved to the nearest limit: 0 becomes 1 and 25 becomes 10.
  textSize = std::clamp(size, 1, 10);
}

void DrawTextAt(int x, int y, std::string_view text) {
  RequireActive();
  std::optional<FontView> font;
  TextStyle style = CurrentStyle(font);
  DrawStrokedText(style, x, y, text, PixelIndex(drawColour));
  // The measured width and height are logged with the text, so DrawnTexts can report them without
  // the font, even after the settings have changed.
  LogText(x, y, TextWidth(style, text), CapitalHeight(style), text);
  PictureChanged();
}

// Does nothing outside a session, so a second call is harmless. The text log goes with the buffer,
// and DrawnTexts returns an empty list afterwards.
void LeaveGraphics() {
  if (!active) return;
  runtime::Free(workBuffer, kWorkBufferSize);
  workBuffer = nullptr;
  textLogUsed = 0;
  active = false;
  console::SetVideoMode(savedVideoMode);
  if (console::FrontEnd* frontEnd = console::ActiveFrontEnd()) frontEnd->SetPicture(nullptr);
}

bool GraphicsActive() {
  return active;
}
// Gives 0 before the first successful InitGraph and still the last mode's count after
// LeaveGraphics.
int ColourCount() {
  return mode.colours;
}
int BackColor() {
  return backColour;
}
// The last column, 639 for a width of 640, and -1 while the framebuffer has no size. LeaveGraphics
// does not reset the size.
int MaxX() {
  return FramebufferWidth() - 1;
}
int MaxY() {
  return FramebufferHeight() - 1;
}

int CurrentTextWidth(std::string_view text) {
  std::optional<FontView> font;
  return TextWidth(CurrentStyle(font), text);
}

std::vector<DrawnText> DrawnTexts() {
  std::vector<DrawnText> texts;
  if (workBuffer == nullptr) return texts;
  auto get16 = [](const std::uint8_t* p) {
    // The cast through a signed 16-bit type restores negative coordinates, which would otherwise
    // read as 65535 for -1.
    return static_cast<int>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
  };
  for (std::size_t at = 0; at < textLogUsed;) {
    const std::uint8_t* r = workBuffer + at;
    texts.push_back({get16(r), get16(r + 2), r[4], get16(r + 5), r[7], r[8],
                     std::string(reinterpret_cast<const char*>(r + kRecordHead), r[9])});
    // Records vary in length, so each one's own length byte leads to the next: a text of 5
    // characters takes 15 bytes.
    at += kRecordHead + r[9];
  }
  return texts;
}

// Affects only requests for detection; InitGraph with an explicit adapter number does not consult
// it. The setting survives MakeGraphicsReady.
void PretendNoAdapter(bool none) {
  noAdapter = none;
}

}  // namespace graphics
