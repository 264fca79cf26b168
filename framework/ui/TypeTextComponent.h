#pragma once
// TypeTextComponent: types a text onto a label one character at a time. Rich-text tags (<b>, <i>,
// <size=..>, <color=#RRGGBB>) appear whole and at once and the last opened one is kept closed in
// what is shown while typing; "[speed=S]" markers change the delay per character from there on;
// 8-character bracket codes ("[FF0000]") appear at once. Characters are code points, so Chinese
// text types one character at a time. The first character shows inside SetText; SkipTypeText
// shows the whole text (markers removed) and calls the completion once.
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine::ui {
class Label;
}

namespace framework {

class TypeTextComponent : public engine::Component {
public:
    using OnComplete = std::function<void()>;

    float _defaultSpeed = 0.05f;
    engine::Ref<engine::ui::Label> label;

    void Awake() override { Init(); }
    void Init();
    void SetText(const std::string& text, float speed = -1);
    void SkipTypeText();
    bool IsSkippable() const { return hasRoutine_; }
    void SetOnComplete(OnComplete callback) { _onCompleteCallback = std::move(callback); }
    static std::string ReplaceSpeed(const std::string& text);

    const std::string& currentText() const { return _currentText; }
    const std::string& finalText() const { return _finalText; }

private:
    engine::Routine Typing(std::string text);
    std::string _currentText;
    std::string _finalText;
    engine::RoutineHandle _typingRoutine;
    bool hasRoutine_ = false;
    OnComplete _onCompleteCallback;
};

// The same on any label, adding the component to its object when it has none.
struct TypeTextComponentUtility {
    static void TypeText(engine::ui::Label* label, const std::string& text, float speed = -1,
                         TypeTextComponent::OnComplete onComplete = nullptr);
    static bool IsSkippable(engine::ui::Label* label);
    static void SkipTypeText(engine::ui::Label* label);
};

}  // namespace framework
