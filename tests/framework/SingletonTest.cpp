/*
 * Exercises the life of a self-creating component through a service that counts its
 * initialisations: creation on demand, adoption of a component that a scene brought along, a
 * second copy, destruction and late activation. GetInstance looks without creating, while Inst
 * creates when nothing is registered. The counters then show whether initialisation ran again, and
 * object counts and names show whether an extra object appeared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/testing/Harness.h"
#include "framework/core/QezSingleton.h"

namespace {

using engine::GameObject;
using engine::testing::TestWorld;

// A service that counts its InitOnCreate calls (per component and in total).
class CountingService : public framework::QezSingleton<CountingService> {
public:
    static constexpr const char* kClassName = "CountingService";
    static inline int totalInits = 0;
    int inits = 0;

protected:
    void InitOnCreate() override {
        ++inits;
        ++totalInits;
    }
};

// Compares exact names over all objects of the current world, so 1 also rules out a duplicate and
// 0 shows that none is left.
int CountNamed(const std::string& name) {
    int n = 0;
    for (auto* go : engine::World::Require().Objects())
        if (go->name() == name) ++n;
    return n;
}

class SingletonTest : public ::testing::Test {
protected:
    // The total is static and outlives each test's world, so without this reset the exact totals
    // below would include earlier tests.
    void SetUp() override { CountingService::totalInits = 0; }
    TestWorld tw;
};

TEST_F(SingletonTest, FirstAccessCreatesOnePersistentNamedObjectAndInitsOnce) {
    EXPECT_EQ(CountingService::GetInstance(), nullptr);
    // Taken after the GetInstance check, so the one extra object counted below comes from Inst
    // alone.
    size_t before = tw.world().objectCount();

    CountingService* s = CountingService::Inst();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->inits, 1);  // before the first Inst returned
    EXPECT_TRUE(s->inited());
    EXPECT_EQ(tw.world().objectCount(), before + 1);
    EXPECT_EQ(s->gameObject()->name(), "CountingService");
    EXPECT_TRUE(s->gameObject()->persistent());

    // Repeated access, an explicit InitInstance and two frames must all leave the total at 1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CountingService::Inst(), s);
    s->InitInstance();
    tw.Step(2);
    EXPECT_EQ(CountingService::Inst(), s);
    EXPECT_EQ(CountingService::GetInstance(), s);
    EXPECT_EQ(CountingService::totalInits, 1);
    EXPECT_EQ(CountNamed("CountingService"), 1);
}

TEST_F(SingletonTest, SceneComponentIsAdoptedAndSurvivesSceneLoads) {
    // Adoption renames the object the component already sits on, which is why no "Holder" is found
    // after the load.
    tw.world().RegisterScene("Start", [] { GameObject::Create("Holder")->AddComponent<CountingService>(); });
    tw.world().RegisterScene("Other", [] { GameObject::Create("Filler"); });
    tw.world().LoadSceneNow("Start");

    CountingService* adopted = CountingService::GetInstance();
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(adopted->gameObject()->name(), "CountingService");
    EXPECT_TRUE(adopted->gameObject()->persistent());
    EXPECT_EQ(adopted->inits, 1);
    EXPECT_EQ(CountNamed("Holder"), 0);

    size_t before = tw.world().objectCount();
    EXPECT_EQ(CountingService::Inst(), adopted);
    EXPECT_EQ(tw.world().objectCount(), before);

    tw.world().LoadScene("Other");
    tw.Step(2);
    // Shows that the new scene has really arrived before the survivor is checked.
    EXPECT_EQ(CountNamed("Filler"), 1);
    EXPECT_EQ(CountingService::Inst(), adopted);
    EXPECT_EQ(CountingService::totalInits, 1);
}

TEST_F(SingletonTest, SecondCopyIsLeftAloneAndUnregistered) {
    CountingService* first = CountingService::Inst();
    GameObject* copyObject = GameObject::Create("Copy");
    auto* copy = copyObject->AddComponent<CountingService>();
    // Unlike the raw pointer, the reference can be tested after the frames below without touching
    // a destroyed component.
    auto copyRef = engine::Ref<CountingService>::From(copy);

    EXPECT_EQ(copyObject->name(), "Copy");
    EXPECT_FALSE(copyObject->persistent());
    EXPECT_FALSE(copy->inited());
    EXPECT_EQ(copy->inits, 0);
    EXPECT_EQ(CountingService::Inst(), first);

    tw.Step(3);
    EXPECT_TRUE(copyRef);  // not destroyed
    EXPECT_EQ(copyRef->inits, 0);
    EXPECT_EQ(CountingService::Inst(), first);
    EXPECT_EQ(CountingService::totalInits, 1);
}

TEST_F(SingletonTest, DestroyedInstanceIsDeadUntilInstCreatesAFreshOne) {
    CountingService* first = CountingService::Inst();
    GameObject::Destroy(first->gameObject());
    tw.Step();  // deferred destroy happens at the end of the frame

    EXPECT_TRUE(CountingService::GetInstanceRef().IsDead());
    // The same answer as before the first creation, so callers of GetInstance have one null case
    // to handle.
    EXPECT_EQ(CountingService::GetInstance(), nullptr);  // dead, never dangling
    EXPECT_EQ(CountNamed("CountingService"), 0);

    CountingService* second = CountingService::Inst();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(CountingService::GetInstanceRef().IsDead());
    EXPECT_EQ(second->inits, 1);
    // One initialisation for the destroyed component and one for its replacement, whose own count
    // is therefore 1.
    EXPECT_EQ(CountingService::totalInits, 2);
    EXPECT_EQ(CountNamed("CountingService"), 1);
    EXPECT_TRUE(second->gameObject()->persistent());
}

TEST_F(SingletonTest, ComponentOnInactiveObjectIsAdoptedWhenActivated) {
    // Adding the component to an inactive object doesn't register it; SetActive(true) triggers the
    // adoption and the renaming.
    GameObject* go = GameObject::Create("Sleeper", nullptr, /*active=*/false);
    auto* c = go->AddComponent<CountingService>();
    EXPECT_EQ(CountingService::GetInstance(), nullptr);
    go->SetActive(true);
    EXPECT_EQ(CountingService::GetInstance(), c);
    EXPECT_EQ(go->name(), "CountingService");
    EXPECT_EQ(c->inits, 1);
}

}  // namespace
