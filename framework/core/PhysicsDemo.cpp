/*
 * Runs a small physics scene in which spheres are spawned around the origin and pulled towards it,
 * with a live frame-rate panel in a corner. Physics steps drive the spawner, which instantiates
 * registered templates by path, and the force on each sphere. Separately, each frame's real
 * duration goes into a ring of samples, whose results the display copies into labels. The scene
 * builder registers the templates under the same paths it hands to the spawner, and keeps the
 * panel inactive until its references are filled in.
 */
#include "framework/core/PhysicsDemo.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Physics3D.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/UI.h"

namespace framework {

namespace ui = engine::ui;

// ---- nucleons ----

void Nucleon::Awake() { body = engine::Ref<engine::Rigidbody3D>::From(GetComponent<engine::Rigidbody3D>()); }

void Nucleon::FixedUpdate() {
    // The force grows with distance, like a spring: with attractionForce 12, a sphere 5 units out
    // is pulled with 60, and one at the origin with nothing.
    if (body) body->AddForce(transform()->localPosition() * -attractionForce);
}

void NucleonSpawner::FixedUpdate() {
    timeSinceLastSpawn += engine::Time::deltaTime();
    // The empty-list test also protects the pick below, which would otherwise index into an empty
    // vector.
    if (timeSinceLastSpawn < timeBetweenSpawns || nucleonPrefabs.empty()) return;
    // Subtracting the interval instead of zeroing the clock keeps the average rate. With an
    // interval of 0.08 and steps of 0.05, the clock reaches 0.10, spawns, and starts the next wait
    // at 0.02.
    timeSinceLastSpawn -= timeBetweenSpawns;
    auto& rnd = engine::Random::Cosmetic();
    const auto& path = nucleonPrefabs[static_cast<size_t>(rnd.Range(0, static_cast<int>(nucleonPrefabs.size())))];
    engine::GameObject* go = engine::Resources::Instantiate(path);
    // A template that yields no object uses up its turn: the interval is already subtracted, and
    // spawned_ does not count it.
    if (!go) return;
    // A uniform point on the unit sphere: z uniform in [-1, 1], the angle uniform around it.
    const float z = rnd.Range(-1.0f, 1.0f);
    const float a = rnd.Range(0.0f, 6.2831853f);
    // Radius of the sphere's cross-section at height z: z = 0.6 gives 0.8, and 0.36 + 0.64 = 1.
    // The max keeps rounding from handing sqrt a negative number.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    go->transform()->SetLocalPosition(engine::Vec3{r * std::cos(a), r * std::sin(a), z} * spawnDistance);
    ++spawned_;
}

// ---- frame rate ----

void FPSCounter::Update() { Record(engine::Time::unscaledDeltaTime()); }

void FPSCounter::Record(float unscaledDelta) {
    // The first call, or a change of frameRange, starts a fresh buffer of zeros and drops the old
    // samples. The index must go back to 0 too, since it could lie past the end of a shorter
    // buffer.
    if (fpsBuffer.empty() || static_cast<int>(fpsBuffer.size()) != frameRange) {
        if (frameRange <= 0) frameRange = 1;
        fpsBuffer.assign(static_cast<size_t>(frameRange), 0);
        fpsBufferIndex = 0;
    }
    // A frame of no duration has no rate: it is left out rather than counted as infinite.
    if (!(unscaledDelta > 0)) return;
    const double rate = 1.0 / unscaledDelta;
    // Capped before the cast, because converting a double beyond the int32 range is undefined. The
    // cast truncates, so a frame of 0.0167 s (59.88 per second) is stored as 59.
    fpsBuffer[static_cast<size_t>(fpsBufferIndex)] = rate >= std::numeric_limits<std::int32_t>::max()
                                                         ? std::numeric_limits<std::int32_t>::max()
                                                         : static_cast<std::int32_t>(rate);
    if (++fpsBufferIndex >= frameRange) fpsBufferIndex = 0;
    // 64 bits wide, as two capped samples would already overflow 32.
    std::int64_t sum = 0;
    std::int32_t highest = 0, lowest = std::numeric_limits<std::int32_t>::max();
    for (std::int32_t v : fpsBuffer) {
        sum += v;
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    // Divides by the whole range, filled or not: after one frame at 60 with a range of 60, the
    // average is 1. The lowest likewise stays 0 until every slot has been written.
    AverageFPS = static_cast<int>(static_cast<float>(sum) / static_cast<float>(frameRange));
    HighestFPS = highest;
    LowestFPS = lowest;
}

const std::array<std::string, 100>& FPSDisplay::stringsFrom00To99() {
    static const std::array<std::string, 100> table = [] {
        std::array<std::string, 100> t;
        // The braces build a two-character string from the tens and units digits, so 7 becomes
        // "07".
        for (int i = 0; i < 100; ++i) t[static_cast<size_t>(i)] = std::string{char('0' + i / 10), char('0' + i % 10)};
        return t;
    }();
    return table;
}

void FPSDisplay::Awake() { fpsCounter = engine::Ref<FPSCounter>::From(GetComponent<FPSCounter>()); }

void FPSDisplay::Start() {
    if (logBtn) logBtn->AddOnClick([] { engine::Log::SetEnabled(!engine::Log::Enabled()); });
}

void FPSDisplay::Update() {
    if (!fpsCounter) return;
    Display(highestFPSLabel.get(), fpsCounter->HighestFPS);
    Display(averageFPSLabel.get(), fpsCounter->AverageFPS);
    Display(lowestFPSLabel.get(), fpsCounter->LowestFPS);
}

void FPSDisplay::Display(ui::Label* label, int fps) const {
    if (!label) return;
    // Only the text is clamped. The colour test below uses the raw value, so 144 shows "99" but is
    // compared as 144.
    label->text = stringsFrom00To99()[static_cast<size_t>(std::clamp(fps, 0, 99))];
    // Entries must run from the highest minimum to the lowest, as the first match wins: with 50,
    // 30, 0, a value of 42 takes the second. When none matches, the label keeps its previous
    // colour.
    for (const auto& c : coloring)
        if (fps >= c.minimumFPS) {
            label->color = c.color;
            break;
        }
}

// ---- the demo scene ----

namespace {

// Spheres farther from the viewer draw first and darker: sorting by depth, shading by depth.
class DepthShade : public engine::Component {
public:
    void LateUpdate() override {
        auto* r = GetComponent<engine::SpriteRenderer>();
        if (!r) return;
        const float z = transform()->position().z;
        // Two decimals of z survive the cast to an integer: 1.234 becomes 123, so spheres at
        // nearly equal depth can share an order.
        r->sortingOrder = static_cast<int>(z * 100);
        // Brightness is 0.65 at z = 0 and stops changing at z = -6 (0.35) and z = 7 (1.0).
        const float k = std::clamp(0.65f + z * 0.05f, 0.35f, 1.0f);
        r->color = {k, k, k, 1};
        const float s = std::clamp(1 + z * 0.03f, 0.6f, 1.4f);
        transform()->SetLocalScale({s, s, s});
    }
};

void RegisterNucleon(const std::string& path, const std::string& sprite) {
    // The path and sprite references may be gone when the template is instantiated, so the lambda
    // keeps its own copy of the sprite name.
    engine::Resources::RegisterTemplate(path, [sprite] {
        // Created inactive and switched on at the end, so that the body Nucleon::Awake looks up is
        // already there and configured.
        auto* go = engine::GameObject::Create("Nucleon", nullptr, false);
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = sprite;
        r->pixelsPerUnit = 96;
        auto* body = go->AddComponent<engine::Rigidbody3D>();
        body->radius = 0.45f;
        body->linearDamping = 0.3f;
        go->AddComponent<Nucleon>()->attractionForce = 12;
        go->AddComponent<DepthShade>();
        go->SetActive(true);
        return go;
    });
}

ui::Label* FpsLabel(engine::GameObject* parent, const std::string& name, engine::Vec2 at) {
    auto* go = engine::GameObject::Create(name, parent);
    go->SetLayer(ui::kUILayer);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* l = go->AddComponent<ui::Label>();
    l->fontSize = 40;
    l->fontStyle = engine::FontStyle::Bold;
    l->effect = engine::TextEffect::Outline;
    l->effectColor = {0.1f, 0.05f, 0.15f, 1};
    l->depth = 5;
    l->text = "00";
    return l;
}

void BuildPhysicsDemo() {
    RegisterNucleon("Prefabs/Demo/Proton", "Textures/Demo/Nucleon_Proton");
    RegisterNucleon("Prefabs/Demo/Neutron", "Textures/Demo/Nucleon_Neutron");

    auto* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographicSize = 6;
    camera->background = engine::Color{0.05f, 0.06f, 0.12f, 1};
    // Clears just the UI layer's bit. The panel's objects are all put on that layer, so this
    // camera leaves them out.
    camera->cullingMask &= ~(1u << ui::kUILayer);
    cam->transform()->SetLocalPosition({0, 0, -20});

    auto* back = engine::GameObject::Create("Backdrop");
    auto* br = back->AddComponent<engine::SpriteRenderer>();
    br->sprite = "Textures/Demo/Backdrop";
    br->pixelsPerUnit = 12;  // 320 x 180 pixels over 26.7 x 15 units
    // Sphere orders are z * 100, so a sphere would need a z below -1000 to sort behind the
    // backdrop.
    br->sortingOrder = -100000;

    auto* spawner = engine::GameObject::Create("Nucleon Spawner");
    auto* s = spawner->AddComponent<NucleonSpawner>();
    s->timeBetweenSpawns = 0.08f;
    s->spawnDistance = 5;
    s->nucleonPrefabs = {"Prefabs/Demo/Proton", "Prefabs/Demo/Neutron"};

    // The frame-rate display in a canvas corner, with the log switch.
    auto* root = engine::GameObject::Create("UI Root", nullptr, false);
    root->SetLayer(ui::kUILayer);
    auto* uiCam = engine::GameObject::Create("Camera", root);
    uiCam->SetLayer(ui::kUILayer);
    uiCam->AddComponent<engine::Camera>()->depth = 10;
    root->AddComponent<ui::Canvas>();
    auto* box = engine::GameObject::Create("FPS", root);
    box->SetLayer(ui::kUILayer);
    auto* rt = box->AddComponent<ui::RectTransform>();
    // Both anchors sit on one corner, so the size delta is the panel's actual size and the
    // position is an offset from that corner.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->SetSizeDelta({300, 120});
    rt->SetAnchoredPosition({170, -80});
    auto* panelSprite = box->AddComponent<ui::Sprite>();
    panelSprite->SetSprite("Textures/UI/Common/Panel_Dark");
    panelSprite->depth = 0;
    auto* counter = box->AddComponent<FPSCounter>();
    (void)counter;
    auto* display = box->AddComponent<FPSDisplay>();
    display->highestFPSLabel = engine::Ref<ui::Label>::From(FpsLabel(box, "Highest", {-90, 0}));
    display->averageFPSLabel = engine::Ref<ui::Label>::From(FpsLabel(box, "Average", {0, 0}));
    display->lowestFPSLabel = engine::Ref<ui::Label>::From(FpsLabel(box, "Lowest", {90, 0}));
    // Listed from the highest minimum down, as Display requires; the final 0 gives every
    // non-negative rate a colour.
    display->coloring = {{{0.55f, 0.95f, 0.35f, 1}, 50}, {{1.0f, 0.85f, 0.30f, 1}, 30}, {{1.0f, 0.42f, 0.36f, 1}, 0}};
    box->AddComponent<ui::Collider>();
    display->logBtn = engine::Ref<ui::Button>::From(box->AddComponent<ui::Button>());
    // Activated last, because FPSDisplay reads logBtn in Start and the labels in Update, and these
    // are assigned after the component is added.
    root->SetActive(true);
}

}  // namespace

void RegisterPhysicsDemoScene(engine::World& world) { world.RegisterScene(kPhysicsDemoScene, BuildPhysicsDemo); }

}  // namespace framework
