#include "game/battle/BattleHelpers.h"

#include "engine/Animator.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Tween.h"
#include "game/shell/AudioController.h"
#include "game/shell/Master.h"

namespace game::battle {

void PlaySound(const std::string& name, float volume) {
    if (Master::IsLive(Master::Audio)) Master::Audio->PlaySound(name, volume);
}

void SetBarValue(engine::GameObject* bar, float value) {
    if (!bar) return;
    engine::Transform* fill = bar->transform()->Find("Fill");
    if (!fill) return;
    engine::Vec3 s = fill->localScale();
    s.x = value < 0 ? 0 : (value > 1 ? 1 : value);
    fill->SetLocalScale(s);
}

std::string_view FrameName(const std::string& spritePath) {
    size_t slash = spritePath.rfind('/');
    return slash == std::string::npos ? std::string_view(spritePath) : std::string_view(spritePath).substr(slash + 1);
}

void Show(const engine::Ref<engine::GameObject>& go, bool visible) {
    if (engine::GameObject* g = go.get()) g->SetActive(visible);
}

engine::Routine WatchClipEnd(engine::Ref<engine::Animator> animator, std::function<void()> onComplete) {
    co_await engine::WaitForSeconds{0.01f};
    while (animator && animator->normalizedTime() <= 1.0f) co_await engine::NextFrame{};
    if (onComplete && animator && !animator->IsInTransition(0)) onComplete();
}

void FadeOutAndDestroy(engine::GameObject* go, engine::SpriteRenderer* sprite) {
    if (!go) return;
    if (!sprite) {
        engine::Object::Destroy(go);
        return;
    }
    engine::Tween::Fade(sprite, 0, 1).OnComplete([g = engine::Ref<engine::GameObject>::From(go)] {
        if (g.get()) engine::Object::Destroy(g.get());
    });
}

void LoadClipsOrFirstFrames(engine::Animator* animator, const std::string& clipFile, const std::string& frameFolder,
                            std::initializer_list<ClipSpec> states) {
    if (!animator) return;
    if (engine::Resources::LoadText(clipFile) && animator->LoadController(clipFile)) return;
    for (const ClipSpec& s : states)
        animator->AddState({s.name, {frameFolder + s.name + "/" + s.name + "_0"}, s.length, s.loop, 1});
}

}  // namespace game::battle
