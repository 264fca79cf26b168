/*
 * Keeps one process-wide snapshot of pointer, key and text input, which the static getters read
 * until the next Apply replaces it. ScriptedInput builds the same event records by hand: its calls
 * gather in a pending record, and Take hands that over and starts a fresh one.
 */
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

// Flags and text are overwritten on every call, so a press edge lasts until the next Apply.
// Position changes only when the events carry one, which keeps the last known place.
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

void ScriptedInput::PointerDown(Vec2 p) {
    Move(p);
    pending_.pointerDown = true;
    held_ = true;
}
void ScriptedInput::PointerUp(Vec2 p) {
    Move(p);
    pending_.pointerUp = true;
    held_ = false;
}
void ScriptedInput::Tap(Vec2 p) {
    PointerDown(p);
    PointerUp(p);
}
void ScriptedInput::Move(Vec2 p) {
    pending_.position = p;
    pending_.hasPosition = true;
}
InputEvents ScriptedInput::Take() {
    InputEvents e = pending_;
    // held_ outlives the frame, so a press without a release still reads as pressed in later
    // records.
    e.pointerPressed = held_;
    pending_ = InputEvents{};
    // The place is carried over but hasPosition stays false, so Apply ignores it until the next
    // Move.
    pending_.position = e.position;
    return e;
}

}  // namespace engine
