#pragma once
// The setup program's run, start to end.
namespace setup {

// The memory budget of the program's dynamic memory, all of it for the graphics interface.
inline constexpr int kArenaBudget = 30000;

void Program();

}  // namespace setup
