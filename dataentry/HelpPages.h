#pragma once
// The two help pages: a fixed text in a framed pop-up above the main window, waiting for the
// space bar. Each gives back the caller's cells, attribute and cursor when it closes.
#include <cstdint>

namespace dataentry {

// The byte EditorHelp reads its keys into.
extern std::uint8_t EditorHelpKey;

// The month selector's page; reads its keys into SelectorKey, which holds 32 on return.
void SelectorHelp();
// The editor's page.
void EditorHelp();

}  // namespace dataentry
