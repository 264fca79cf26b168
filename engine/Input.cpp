#include "engine/Input.h"

namespace engine {
namespace {
struct InputState {
    Vec2 position{};
    bool down = false, held = false, up = false, back = false;
    std::string text;
    int backspaces = 0;
    bool submit = false;
};
InputState& I() {
    static InputState s;
    return s;
}
}  // namespace

Vec2 Input::pointerPosition() { return I().position; }
bool Input::GetPointerDown() { return I().down; }
bool Input::GetPointer() { return I().held; }
bool Input::GetPointerUp() { return I().up; }
bool Input::GetBackKeyDown() { return I().back; }
const std::string& Input::inputString() { return I().text; }
int Input::backspaceCount() { return I().backspaces; }
bool Input::GetSubmitDown() { return I().submit; }

void Input::Apply(const InputEvents& e) {
    auto& s = I();
    if (e.hasPosition) s.position = e.position;
    s.down = e.pointerDown;
    s.up = e.pointerUp;
    // A press and a release in one frame both count: the pointer is held for that frame.
    s.held = e.pointerPressed || e.pointerDown;
    s.back = e.backPressed;
    s.text = e.text;
    s.backspaces = e.backspaces;
    s.submit = e.submit;
}
void Input::Reset() { I() = InputState{}; }

}  // namespace engine
