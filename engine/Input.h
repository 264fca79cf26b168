#pragma once
// Pointer input (mouse or first touch) and the back key, as seen in the current frame.
#include <string>

#include "engine/Math.h"

namespace engine {

// Raw events a backend or a script reports between two frames.
struct InputEvents {
    bool pointerDown = false;     // pressed at least once since the last frame
    bool pointerUp = false;       // released at least once since the last frame
    bool pointerPressed = false;  // state after the events
    bool hasPosition = false;
    Vec2 position{};
    bool backPressed = false;
    std::string text;     // UTF-8 typed since the last frame
    int backspaces = 0;   // Backspace presses since the last frame
    bool submit = false;  // Return pressed
    bool quit = false;    // the window was closed
};

class Input {
public:
    // Screen position in pixels, origin bottom-left (y up), like the cameras' screen space.
    static Vec2 pointerPosition();
    static bool GetPointerDown();  // pressed this frame
    static bool GetPointer();      // held (or pressed) this frame
    static bool GetPointerUp();    // released this frame
    static bool GetBackKeyDown();  // Escape / the phone's back key, this frame
    // Keyboard text of this frame (for text fields).
    static const std::string& inputString();
    static int backspaceCount();
    static bool GetSubmitDown();

    // Called once a frame in the input stage with what happened since the last frame.
    static void Apply(const InputEvents& events);
    static void Reset();
};

// Input made by a script or a test: the events queued since the last frame, handed over once a
// frame through Take() (a world's input source).
class ScriptedInput {
public:
    void PointerDown(Vec2 position);
    void PointerUp(Vec2 position);
    void Tap(Vec2 position);  // press and release within one frame
    void Move(Vec2 position);
    void Back() { pending_.backPressed = true; }
    void Type(const std::string& utf8) { pending_.text += utf8; }
    void Backspace() { ++pending_.backspaces; }
    void Return() { pending_.submit = true; }
    InputEvents Take();

private:
    InputEvents pending_;
    bool held_ = false;
};

}  // namespace engine
