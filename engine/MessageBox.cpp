#include "engine/MessageBox.h"

#include <SDL.h>

namespace engine {

bool ShowMessageBox(const std::string& title, const std::string& text, std::string& error) {
    // Through the video driver that a window of the game would use (SDL otherwise tries helper
    // programs that a desktop may not have first).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
    if (!shown) error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace engine
