/*
 * Defines the state the editor's procedures share; items without an initialiser start at zero.
 */
#include "dataentry/Variables.h"

namespace dataentry {

bool WindowFailed = false;

std::uint8_t SelectorKey;

std::int16_t CursorX;
std::int16_t CursorY;
bool QuitRequested;

bool SheetChanged = false;

}  // namespace dataentry
