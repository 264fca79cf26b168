#pragma once
// The physics demo and the frame-rate display.
//   Nucleon          a 3D rigid body pulled towards the origin: each physics step it adds the
//                    continuous force -attractionForce x its local position.
//   NucleonSpawner   each physics step adds the step to its clock and, when timeBetweenSpawns has
//                    passed, spawns one random template at a random point of the sphere of
//                    radius spawnDistance (at most one a step; the remainder carries over).
//   FPSCounter       frames per second over the last frameRange frames, from real frame times:
//                    highest, average (slots not yet written count as 0) and lowest.
//   FPSDisplay       the three values in three labels, "00" to "99" from a fixed table (no text is
//                    built per frame), coloured by the first entry of `coloring` whose minimum the
//                    value reaches; its button switches the engine log on and off.
// Scene "PhysicsDemo" (RegisterPhysicsDemoScene) puts them together; the runner opens it with
// `--scene PhysicsDemo`.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Render.h"

namespace engine {
class Rigidbody3D;
class World;
namespace ui {
class Button;
class Label;
}  // namespace ui
}  // namespace engine

namespace framework {

class Nucleon : public engine::Component {
public:
    float attractionForce = 10;
    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::Rigidbody3D> body;
};

class NucleonSpawner : public engine::Component {
public:
    float timeBetweenSpawns = 0.05f;
    float spawnDistance = 10;
    std::vector<std::string> nucleonPrefabs;  // template paths; each carries a Nucleon
    void FixedUpdate() override;
    // How many nucleons it has made.
    int spawned() const { return spawned_; }

private:
    float timeSinceLastSpawn = 0;
    int spawned_ = 0;
};

class FPSCounter : public engine::Component {
public:
    int frameRange = 60;
    int AverageFPS = 0, HighestFPS = 0, LowestFPS = 0;
    void Update() override;
    // One frame of `unscaledDelta` seconds (Update feeds the real frame time).
    void Record(float unscaledDelta);

private:
    std::vector<std::int32_t> fpsBuffer;
    int fpsBufferIndex = 0;
};

class FPSDisplay : public engine::Component {
public:
    struct FPSColor {
        engine::Color color;
        int minimumFPS = 0;
    };
    engine::Ref<engine::ui::Label> highestFPSLabel, averageFPSLabel, lowestFPSLabel;
    std::vector<FPSColor> coloring;
    engine::Ref<engine::ui::Button> logBtn;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Display(engine::ui::Label* label, int fps) const;
    static const std::array<std::string, 100>& stringsFrom00To99();

private:
    engine::Ref<FPSCounter> fpsCounter;
};

void RegisterPhysicsDemoScene(engine::World& world);
inline constexpr const char* kPhysicsDemoScene = "PhysicsDemo";

}  // namespace framework
