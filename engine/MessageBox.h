#pragma once
// A message for a player who may have no terminal in sight (a game started from a desktop): a
// small modal box with the text and an OK button, shown through SDL.
#include <string>

namespace engine {

// Shows the box and returns once it is dismissed: true then, false (with the reason in `error`)
// when it cannot be shown, e.g. without a display. Needs no video system of its own.
bool ShowMessageBox(const std::string& title, const std::string& text, std::string& error);

}  // namespace engine
