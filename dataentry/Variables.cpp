#include "dataentry/Variables.h"

namespace dataentry {

bool WindowFailed = false;

std::int16_t GridColumn;
std::int16_t GridRow;
std::uint8_t SelectorKey;

std::int16_t CursorX;
std::int16_t CursorY;
bool QuitRequested;

std::uint8_t PendingKey;
bool NothingToType;
bool BackspaceRequested;
bool ClearLineRequested;

bool SheetChanged = false;

std::uint8_t EditorHelpKey;

}  // namespace dataentry
