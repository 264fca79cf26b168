#pragma once
// The enemy kinds that change the shared enemy behaviour:
//   Enemy03  cannot be frozen; a freeze only shows its frost-proof sign for 2 s.
//   Enemy05  throws a rock that rolls 200 to the left through the units.
//   Enemy06  blows itself up at the end of its first attack.
//   Enemy07  explodes 0.8 s after its death clip.
//   Enemy09  stops near the left and blocks the unit cards until it is frozen or killed.
#include <functional>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "game/battle/EnemyController.h"

namespace engine {
class AudioSource;
}

namespace game {

// The death steps shared by the kinds that replace Dead(): stops the enemy, leaves its lane,
// drops its coins and counts the kill, then plays "Dead" and calls `onDeadClipEnd`.
class EnemyWithOwnDeath : public EnemyController {
protected:
    void DeathSteps(std::function<void()> onDeadClipEnd);
};

class Enemy03 : public EnemyController {
public:
    void GetFreeze(float timeFreeze) override;

protected:
    void OnAwake() override;

private:
    engine::Ref<engine::GameObject> canNotEffectSkill2;
    int signShows_ = 0;
};

class Enemy05 : public EnemyController {
protected:
    void OnAwake() override;
    void Attack() override;

private:
    engine::Routine Throw();
    // 0.2 s after the rock's frames: the weapon back in the hand, the attack over.
    void EndThrow();
    engine::Ref<engine::GameObject> weaponCollider;
    engine::Vec3 firstPosWeaponCollider{};
};

class Enemy06 : public EnemyWithOwnDeath {
protected:
    void OnStart() override;
    void Attack() override;
    void Dead() override;
};

class Enemy07 : public EnemyWithOwnDeath {
protected:
    void OnAwake() override;
    void Dead() override;

private:
    void Detonate();
    engine::Ref<engine::GameObject> explosion;
};

class Enemy09 : public EnemyController {
protected:
    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void AttackController() override;
    void Dead() override;

private:
    void StopSound();
    bool isPlayedSound = false;
    engine::Ref<engine::AudioSource> audioSource;
};

}  // namespace game
