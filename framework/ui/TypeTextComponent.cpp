/*
 * Types a text into a label one element at a time, with a pause after each. The text is split by
 * CodePoints, and indices count its elements, not bytes. SetText starts a coroutine that reads the
 * markup as it goes: speed tags change the pause, and style tags are added whole without one.
 * Skipping stops the coroutine and shows the prepared final text. Both ways of finishing end in
 * the completion callback.
 */
#include "framework/ui/TypeTextComponent.h"

#include <cstdlib>

#include "engine/ui/Widgets.h"

namespace framework {

namespace {

using engine::ui::CodePoints;

// Stops at the end of the text, so a count that is too large gives a shorter string.
std::string Sub(const std::vector<std::string>& t, size_t from, size_t count) {
    std::string out;
    for (size_t k = from; k < from + count && k < t.size(); ++k) out += t[k];
    return out;
}

// Returns the size when nothing is found; callers use it as the index that ends their loop.
size_t FindFrom(const std::vector<std::string>& t, size_t from, const char* what) {
    for (size_t k = from; k < t.size(); ++k)
        if (t[k] == what) return k;
    return t.size();
}

// A whole-text float (as the platform's parse: nothing else around it).
bool ParseFloat(const std::string& s, float& out) {
    // For an empty string strtof stops at the terminator at once, which the last test would take
    // for success.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == '\0';
}

}  // namespace

void TypeTextComponent::Init() {
    if (!label) label = engine::Ref<engine::ui::Label>::From(GetComponent<engine::ui::Label>());
}

// Removes the speed tags, so "a[speed=0.2]b" becomes "ab". A tag without its closing bracket
// swallows the rest of the text.
std::string TypeTextComponent::ReplaceSpeed(const std::string& text) {
    const auto t = CodePoints(text);
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == "[" && t.size() - i >= 7 && Sub(t, i, 7) == "[speed=") {
            i = FindFrom(t, i + 7, "]");  // the loop steps past it (or past the end)
            continue;
        }
        out += t[i];
    }
    return out;
}

void TypeTextComponent::SetText(const std::string& text, float speed) {
    Init();
    if (speed > 0) _defaultSpeed = speed;
    _finalText = ReplaceSpeed(text);
    if (label) label->text.clear();
    // The old routine must stop before a new one starts, since both would write to _currentText
    // and the label.
    _typingRoutine.Stop();
    _typingRoutine = StartCoroutine(Typing(text));
    hasRoutine_ = true;
}

void TypeTextComponent::SkipTypeText() {
    _typingRoutine.Stop();
    _typingRoutine = {};
    hasRoutine_ = false;
    if (label) label->text = _finalText;
    if (_onCompleteCallback) _onCompleteCallback();
}

// The text is taken by value because the coroutine outlives the call that started it.
engine::Routine TypeTextComponent::Typing(std::string text) {
    const auto t = CodePoints(text);
    const size_t n = t.size();
    float speed = _defaultSpeed;
    std::string openTag;
    _currentText.clear();
    for (size_t i = 0; i < n; ++i) {
        if (t[i] == "[" && i + 6 < n && Sub(t, i, 7) == "[speed=") {
            const size_t close = FindFrom(t, i + 7, "]");
            // The new pause lasts until the next speed tag; an unreadable value such as "[speed=]"
            // gives 0.05 seconds.
            if (!ParseFloat(Sub(t, i + 7, close - (i + 7)), speed)) speed = 0.05f;
            i = close;
            continue;
        }
        // A bracket code with six elements inside, such as "[abcdef]", is added in one step and
        // appears with the next typed element.
        if (t[i] == "[" && i + 7 < n && t[i + 7] == "]") {
            _currentText += Sub(t, i, 8);
            i += 7;
            continue;
        }
        bool opened = false;
        for (const char* tag : {"b", "i"}) {
            const std::string want = std::string("<") + tag + ">";
            const size_t len = std::char_traits<char>::length(tag);
            if (t[i] == "<" && i + len + 1 < n && Sub(t, i, len + 2) == want) {
                _currentText += want;
                openTag = tag;
                i += len + 1;
                opened = true;
                break;
            }
        }
        // Matches eight elements between "#" and ">". The first 16 are added here, and the ">"
        // follows as an ordinary element in the next step, completing the tag.
        if (i < n && t[i] == "<" && i + 16 < n && Sub(t, i, 8) == "<color=#" && t[i + 16] == ">") {
            _currentText += Sub(t, i, 16);
            openTag = "color";
            i += 15;
            opened = true;
        }
        // Tags are taken just when their value is a number; otherwise "<" is typed as plain text.
        // The index can reach n here if ">" is missing, which is why the checks below test it
        // again.
        if (i < n && t[i] == "<" && i + 5 < n && Sub(t, i, 6) == "<size=") {
            const size_t close = FindFrom(t, i + 6, ">");
            const std::string v = Sub(t, i + 6, close - (i + 6));
            float ignored = 0;
            if (ParseFloat(v, ignored)) {
                _currentText += "<size=" + v + ">";
                openTag = "size";
                i = close;
                opened = true;
            }
        }
        bool closed = false;
        for (const char* tag : {"b", "i", "size", "color"}) {
            const std::string want = std::string("</") + tag + ">";
            const size_t len = std::char_traits<char>::length(tag);
            if (i < n && t[i] == "<" && i + len + 2 < n && Sub(t, i, len + 3) == want) {
                _currentText += want;
                openTag.clear();
                i += len + 2;
                closed = true;
                break;
            }
        }
        if (closed || opened) continue;
        if (i >= n) break;
        _currentText += t[i];
        // The label gets a temporary closing tag that _currentText does not keep, so the markup
        // stays balanced: "<b>hi</b>" shows "<b>h</b>", then "<b>hi</b>".
        if (label) label->text = openTag.empty() ? _currentText : _currentText + "</" + openTag + ">";
        co_await engine::WaitForSeconds{speed};
    }
    _typingRoutine = {};
    hasRoutine_ = false;
    if (_onCompleteCallback) _onCompleteCallback();
}

namespace {
// Finds the label's typing component or adds one, so repeated calls on a label share it and a new
// text replaces the one being typed.
TypeTextComponent* Typer(engine::ui::Label* label) {
    if (!label) return nullptr;
    auto* c = label->GetComponent<TypeTextComponent>();
    if (!c) {
        c = label->gameObject()->AddComponent<TypeTextComponent>();
        c->label = engine::Ref<engine::ui::Label>::From(label);
    }
    return c;
}
}  // namespace

void TypeTextComponentUtility::TypeText(engine::ui::Label* label, const std::string& text, float speed,
                                        TypeTextComponent::OnComplete onComplete) {
    if (auto* c = Typer(label)) {
        c->SetText(text, speed);
        c->SetOnComplete(std::move(onComplete));
    }
}
bool TypeTextComponentUtility::IsSkippable(engine::ui::Label* label) {
    auto* c = Typer(label);
    return c && c->IsSkippable();
}
void TypeTextComponentUtility::SkipTypeText(engine::ui::Label* label) {
    if (auto* c = Typer(label)) c->SkipTypeText();
}

}  // namespace framework
