// The interface's error code and the text of each code.
#include <string>

#include "graphics/State.h"

namespace graphics {
namespace {

// The names of the driver and font files in use; every image comes from memory, so no file is,
// and the texts that name a file name none.
const std::string driverFileName;
const std::string fontFileName;

struct ErrorText {
  std::int16_t code;
  const char* text;
  const std::string* file;  // the file named in brackets after the text, or nullptr
};

const ErrorText kErrorTexts[] = {
    {kOk, "No error", nullptr},
    {kNotActive, "Graphics not started", nullptr},
    {kNotDetected, "No supported graphics adapter found", nullptr},
    {kDriverNotRegistered, "No driver registered for this adapter", nullptr},
    {kInvalidDriver, "Invalid device driver file", &driverFileName},
    {kNoMemory, "Too little memory for graphics", nullptr},
    {kInvalidMode, "No such mode for this adapter", nullptr},
    {kFontNotRegistered, "Font not registered", nullptr},
    {kInvalidFontNumber, "No such font number", nullptr},
    {kGraphicsError, "Graphics error", nullptr},
    {kInvalidFont, "Invalid font file", &fontFileName},
};

}  // namespace

std::int16_t state::Fail(std::int16_t code) {
  state::errorCode = code;
  return code;
}

std::int16_t TakeGraphError() {
  const std::int16_t code = state::errorCode;
  state::errorCode = kOk;
  return code;
}

std::string GraphErrorText(std::int16_t code) {
  for (const ErrorText& e : kErrorTexts) {
    if (e.code != code) continue;
    return e.file == nullptr ? std::string(e.text) : std::string(e.text) + " (" + *e.file + ")";
  }
  return "Graphics error " + std::to_string(code);
}

}  // namespace graphics
