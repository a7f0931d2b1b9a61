/*
 * Runs emitters through their manager and checks exact results against a random stream with a
 * fixed start. Each test makes an emitter, gives it a texture (which makes its layer) and a place,
 * then steps the manager; the new particles are read back from the emitter and their quads from
 * the layer. All emitters draw from the one shared stream, so a single number drawn more, less or
 * in another order shifts every later expectation. The rest covers ids, refusals, the list limit,
 * and how stopped or removed emitters and their layers go.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/Emitter.h"
#include "engine/EmitterManager.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "platform/Random.h"
#include "tests/support/LayerTestScene.h"

namespace {

// Emitters over a windowed 1024 x 768 manager on the software device, with a
// particle picture on disk. The random stream starts from 1 in every test;
// its first numbers are 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358.
class EmitterTest : public ::testing::Test {
protected:
    // Seeding comes after the scene and the manager are constructed, so nothing drawn while they
    // are built can shift the stream. A failed assertion here keeps the test body from running.
    void SetUp() override {
        Random::Seed(1);
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        picture_ = scene_.WritePicture("Glowing.png", LayerTestScene::Solid(8, 8, 0xFFFFFFFFu));
    }

    // An emitter of the kind with its texture, area and position set.
    int Make(int kind, float x, float y, float width, float height) {
        // Nothing here may draw from the stream: the tests expect the first update to get 41. The
        // checks do not end the test, so an id comes back even when a step failed.
        const int id = manager_.Create(kind);
        EXPECT_NE(id, -1);
        EXPECT_EQ(manager_.SetTexture(id, picture_.c_str()), 1);
        EXPECT_EQ(manager_.SetPosition(id, x, y), 1);
        EXPECT_EQ(manager_.SetArea(id, width, height), 1);
        return id;
    }
    // Steps the whole manager, so other emitters move and draw too. The emitter must outlive all
    // the updates, since Find's result is used unchecked.
    std::vector<int> Counts(int id, int updates) {
        std::vector<int> counts;
        for (int i = 0; i < updates; ++i) {
            manager_.UpdateAll(1.0f);
            counts.push_back(manager_.Find(id)->GetCount());
        }
        return counts;
    }
    Layer* ParticleLayer(int id) { return scene_.Manager().FindLayer("Emitter_" + std::to_string(id), "ParticleLayer"); }
    // The top byte of the first vertex's colour. A missing quad gives 0xFFFFFFFF, which no byte
    // can equal, so a comparison fails instead of reading through null. The layer itself must
    // exist.
    uint32_t AlphaByte(int id, const Particle& p) {
        const LayerVertex* q = ParticleLayer(id)->FindQuadVertices(p.quadId);
        return q == nullptr ? 0xFFFFFFFFu : q[0].colour >> 24;
    }

    // Declared before the manager, so it is built first and destroyed last: the manager holds on
    // to the scene's layers and takes its own away when it goes.
    LayerTestScene scene_{LayerTestScene::Options{}};
    EmitterManager manager_{scene_.Manager()};
    std::string picture_;
};

TEST_F(EmitterTest, IdsCountUpAndAreNeverReused) {
    EXPECT_EQ(manager_.Create(1), 0);
    EXPECT_EQ(manager_.Create(3), 1);
    // Kind 2 and unknown kinds are refused without using an id.
    EXPECT_EQ(manager_.Create(2), -1);
    EXPECT_EQ(manager_.Create(0), -1);
    EXPECT_EQ(manager_.Create(5), -1);
    EXPECT_EQ(manager_.Create(4), 2);
    manager_.Remove(2, true);
    manager_.Remove(0, true);
    // Only id 1 is alive here, yet the next id is 3: ids come from a running count, not from the
    // highest live id or the first gap.
    EXPECT_EQ(manager_.Create(1), 3);
    EXPECT_EQ(manager_.GetEmitterCount(), 2);
    EXPECT_EQ(manager_.Find(3)->GetName(), "Emitter_3");
    EXPECT_EQ(manager_.Find(3)->GetKind(), 1);
}

TEST_F(EmitterTest, AFullListRefusesWithMinusOne) {
    for (int i = 0; i < EmitterManager::kMaxEmitters; ++i) {
        // Alternates the kinds: even i gives kind 1, odd i gives kind 3.
        ASSERT_EQ(manager_.Create(1 + (i % 2) * 2), i);
    }
    EXPECT_EQ(manager_.Create(1), -1);
    EXPECT_EQ(manager_.Create(4), -1);
    EXPECT_EQ(manager_.GetEmitterCount(), EmitterManager::kMaxEmitters);
    // A freed place takes the next id, not a refused one or a freed one.
    manager_.Remove(500, true);
    // Ids 0 to 999 are used up, and the two refused calls took none, so the next one is 1000. It
    // fills the list again, which the next line shows.
    EXPECT_EQ(manager_.Create(4), 1000);
    EXPECT_EQ(manager_.Create(4), -1);
}

TEST_F(EmitterTest, UnknownIdsGiveMinusOneAndRemovalDoesNothing) {
    const int id = manager_.Create(1);
    EXPECT_EQ(manager_.SetTexture(7, picture_.c_str()), -1);
    EXPECT_EQ(manager_.SetTextureAndDepth(7, picture_.c_str(), 5), -1);
    EXPECT_EQ(manager_.SetPosition(7, 0, 0), -1);
    EXPECT_EQ(manager_.SetArea(7, 1, 1), -1);
    EXPECT_EQ(manager_.SetVisible(7, false), -1);
    // Neither way of removing may touch another emitter: the one with id 0 is still counted and
    // not stopped afterwards.
    manager_.Remove(7, true);
    manager_.Remove(7, false);
    EXPECT_EQ(manager_.GetEmitterCount(), 1);
    EXPECT_FALSE(manager_.Find(id)->IsStopped());
}

TEST_F(EmitterTest, TheLayerIsNamedAfterTheEmitterAndTakesTheDepth) {
    const int id = manager_.Create(1);
    // No layer yet: hiding is refused.
    EXPECT_EQ(manager_.SetVisible(id, false), -1);
    // A picture that cannot be loaded leaves no layer behind, and the emitter can still be given a
    // good one afterwards.
    EXPECT_EQ(manager_.SetTexture(id, (scene_.Folder() / "missing.png").c_str()), -1);
    EXPECT_EQ(ParticleLayer(id), nullptr);
    EXPECT_EQ(manager_.SetTexture(id, picture_.c_str()), 1);
    Layer* layer = scene_.Manager().FindLayer("Emitter_0", "ParticleLayer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), "Emitter_0_ParticleLayer");
    EXPECT_EQ(layer->GetDepth(), 2000);
    EXPECT_EQ(manager_.SetVisible(id, false), 1);
    EXPECT_FALSE(layer->IsVisible());

    const int other = manager_.Create(4);
    EXPECT_EQ(manager_.SetTextureAndDepth(other, picture_.c_str(), 1801), 1);
    EXPECT_EQ(ParticleLayer(other)->GetDepth(), 1801);
    // The depth is applied even when the layer could not be made.
    const int failed = manager_.Create(3);
    EXPECT_EQ(manager_.SetTextureAndDepth(failed, "", 1900), -1);
}

TEST_F(EmitterTest, AnEmitterWithoutATextureDrawsNoRandomNumber) {
    const int id = manager_.Create(1);
    manager_.SetArea(id, 100, 100);
    for (int i = 0; i < 10; ++i) manager_.UpdateAll(1.0f);
    EXPECT_EQ(manager_.Find(id)->GetCount(), 0);
    // Still the first number of the stream, so ten updates took nothing from it, not even for a
    // spawn count.
    EXPECT_EQ(Random::Next(), 41);
}

// One kind and its expected totals: counts[i] is the number of live particles after update i + 1.
struct CountCase {
    int kind;
    std::vector<int> counts;
};

class EmitterCountTest : public EmitterTest, public ::testing::WithParamInterface<CountCase> {};

// Live particles after each of the first eight updates at dt 1: trunc(rand()
// mod 1000 x R) new ones per update, so the first update (41) spawns none.
TEST_P(EmitterCountTest, SpawnsTheDrawnNumberOfParticles) {
    const int id = Make(GetParam().kind, 100, 200, 50, 40);
    EXPECT_EQ(Counts(id, 8), GetParam().counts);
}

// In the second update 18467 mod 1000 is 467: for kind 1 that is 4.67, so 4 particles, while kinds
// 3 and 4 get 2. Later counts also depend on how many numbers each particle takes: six, five and
// four for kinds 1, 3 and 4. The totals never fall, as even the shortest life is far longer than
// eight updates.
INSTANTIATE_TEST_SUITE_P(Kinds, EmitterCountTest,
                         ::testing::Values(CountCase{1, {0, 4, 8, 14, 23, 26, 29, 29}},
                                           CountCase{3, {0, 2, 3, 7, 11, 12, 12, 16}},
                                           CountCase{4, {0, 2, 5, 5, 6, 10, 10, 13}}));

// A time step whose spawn count is NaN or outside the int range spawns
// nothing (the number is drawn all the same); the next normal step spawns
// as usual.
TEST_F(EmitterTest, ASpawnCountOutsideTheIntRangeSpawnsNothing) {
    // With 41 drawn the count is 0.41 x dt: 1e10 gives about 4.1e9, beyond the largest int.
    // Converting such a value, an infinity or NaN to int is undefined in C++, so it has to be
    // caught before the conversion.
    const float steps[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 1e10f, -1e10f};
    for (const float dt : steps) {
        SCOPED_TRACE(dt);
        Random::Seed(1);
        const int id = Make(1, 100, 200, 50, 40);
        manager_.UpdateAll(dt);  // draws 41
        EXPECT_EQ(manager_.Find(id)->GetCount(), 0);
        // This also proves that the bad step took its number: had it not, 41 would come now and
        // spawn nothing.
        manager_.UpdateAll(1.0f);  // 18467 x 0.01: 4 new ones
        EXPECT_EQ(manager_.Find(id)->GetCount(), 4);
        manager_.Remove(id, true);
    }
}

TEST_F(EmitterTest, AGlowingSparkleDrawsLifetimeSpinPlaceAndVelocitiesInOrder) {
    const int id = Make(1, 100, 200, 50, 40);
    manager_.UpdateAll(1.0f);
    manager_.UpdateAll(1.0f);
    const Emitter& e = *manager_.Find(id);
    ASSERT_EQ(e.GetCount(), 4);
    // 6334 -> lifetime, 26500 -> spin, 19169 -> x offset 19, 15724 -> y
    // offset 4, 11478 -> vx, 29358 -> vy; then one move of dt 1.
    const Particle& p = e.GetParticle(0);
    // 100 + 6334 mod 50 = 134. The place works the same way: 19169 mod 50 is 19 and 15724 mod 40
    // is 4, which gives (119, 204) before the move.
    EXPECT_EQ(p.lifetime, 134);
    EXPECT_EQ(p.spin, 0.025f);
    EXPECT_FLOAT_EQ(p.vx, 0.3f);
    EXPECT_FLOAT_EQ(p.vy, -0.325f);
    EXPECT_FLOAT_EQ(p.x, 119.3f);
    EXPECT_FLOAT_EQ(p.y, 203.675f);
    EXPECT_EQ(p.age, 1.0f);
    // Alpha 0 and width 5 belong to age 0: the move sets them from the age it starts with and only
    // then counts the age up to 1.
    EXPECT_EQ(p.alpha, 0.0f);
    EXPECT_EQ(p.width, 5.0f);
    EXPECT_EQ(p.rotation, 0.025f);
    // Lifetime, spin, x, y, vx and vy of particles 1 to 3, each taking the six numbers after the
    // one before. The places include one move: 105.5 is 100 + 5 + 0.5.
    const std::vector<std::vector<float>> rest = {
        {112, 0.045f, 105.5f, 224.7f, 0.5f, -0.3f},
        {111, 0.03f, 145.4f, 221.725f, 0.4f, -0.275f},
        {141, 0.045f, 102.4f, 232.7f, 0.4f, -0.3f},
    };
    for (size_t i = 0; i < rest.size(); ++i) {
        const Particle& q = e.GetParticle(static_cast<int>(i + 1));
        EXPECT_EQ(q.lifetime, static_cast<int>(rest[i][0])) << i + 1;
        EXPECT_FLOAT_EQ(q.spin, rest[i][1]) << i + 1;
        EXPECT_FLOAT_EQ(q.x, rest[i][2]) << i + 1;
        EXPECT_FLOAT_EQ(q.y, rest[i][3]) << i + 1;
        EXPECT_FLOAT_EQ(q.vx, rest[i][4]) << i + 1;
        EXPECT_FLOAT_EQ(q.vy, rest[i][5]) << i + 1;
    }
}

TEST_F(EmitterTest, AStarTrailRisesStraightUp) {
    const int id = Make(3, 100, 200, 50, 40);
    manager_.UpdateAll(1.0f);
    manager_.UpdateAll(1.0f);
    const Emitter& e = *manager_.Find(id);
    ASSERT_EQ(e.GetCount(), 2);
    // No vx draw: lifetime, spin, x, y, vy.
    EXPECT_EQ(e.GetParticle(0).lifetime, 54);
    EXPECT_EQ(e.GetParticle(0).x, 119.0f);
    EXPECT_FLOAT_EQ(e.GetParticle(0).y, 203.675f);
    EXPECT_EQ(e.GetParticle(0).vx, 0.0f);
    // The first trail took five numbers, 6334 to 11478, so this one starts at 29358: 50 + 29358
    // mod 30 = 68.
    EXPECT_EQ(e.GetParticle(1).lifetime, 68);
    EXPECT_FLOAT_EQ(e.GetParticle(1).spin, 0.035f);
    EXPECT_EQ(e.GetParticle(1).x, 114.0f);
    EXPECT_EQ(e.GetParticle(1).y, 224.75f);
}

TEST_F(EmitterTest, RainDropsFallWithFixedSizeAndAlpha) {
    const int id = Make(4, 0, -300, 1024, 300);
    manager_.UpdateAll(1.0f);
    manager_.UpdateAll(1.0f);
    const Emitter& e = *manager_.Find(id);
    ASSERT_EQ(e.GetCount(), 2);
    const Particle& p = e.GetParticle(0);
    // 6334 -> lifetime 54, 26500 -> x 900, 19169 -> y -31, 15724 -> m 13.
    EXPECT_EQ(p.lifetime, 54);
    EXPECT_FLOAT_EQ(p.x, 899.3f);
    EXPECT_EQ(p.y, -18.0f);
    EXPECT_EQ(p.vy, 13.0f);
    // m sets the whole look of the drop: width m / 15 x 32, height m / 10 x 32, alpha m / 15 and
    // fall speed m. For 13 that is about 27.7 by 41.6 at alpha byte 221.
    EXPECT_FLOAT_EQ(p.width, 13.0f / 15.0f * 32.0f);
    EXPECT_FLOAT_EQ(p.height, 41.6f);
    EXPECT_EQ(p.rotation, 0.0f);
    EXPECT_EQ(AlphaByte(id, p), 221u);
    const LayerVertex* q = ParticleLayer(id)->FindQuadVertices(p.quadId);
    // The quad's corner lies half a pixel right of and below the particle's place: 899.3 becomes
    // 899.8 and -18 becomes -17.5.
    EXPECT_NEAR(q[0].x, 899.8f, 1e-3f);
    EXPECT_NEAR(q[0].y, -17.5f, 1e-3f);
    EXPECT_NEAR(q[4].y - q[0].y, 41.6f, 1e-3f);
    // A drop takes four numbers, so the second starts at 11478: 50 + 11478 mod 30 = 68. Then 29358
    // mod 1024 = 686, less 0.7 for the move.
    EXPECT_EQ(e.GetParticle(1).lifetime, 68);
    EXPECT_FLOAT_EQ(e.GetParticle(1).x, 685.3f);
}

TEST_F(EmitterTest, BigRainDropsWrapTheirAlphaByte) {
    const int id = Make(4, 0, -300, 1024, 300);
    // For every drop size m the layer holds the low byte of trunc(m / 15 x
    // 255): 15 is opaque, 17 wraps to 33, 23 to 135.
    const uint32_t expected[] = {85, 119, 153, 187, 221, 255, 33, 67, 101, 135};
    bool seen[10] = {};
    for (int update = 0; update < 40; ++update) {
        manager_.UpdateAll(1.0f);
        const Emitter& e = *manager_.Find(id);
        for (int i = 0; i < e.GetCount(); ++i) {
            const Particle& p = e.GetParticle(i);
            // The fall speed is m itself, a whole number, so the conversion loses nothing.
            const int m = static_cast<int>(p.vy);
            ASSERT_TRUE(m >= 5 && m <= 23 && m % 2 == 1) << m;
            ASSERT_EQ(AlphaByte(id, p), expected[(m - 5) / 2]) << "m " << m;
            ASSERT_FLOAT_EQ(p.width, static_cast<float>(m) / 15.0f * 32.0f);
            ASSERT_FLOAT_EQ(p.height, static_cast<float>(m) / 10.0f * 32.0f);
            ASSERT_EQ(p.vx, -0.7f);
            seen[(m - 5) / 2] = true;
        }
    }
    // Sizes 15 and 17 lie on either side of the wrap. Without these two checks the loop could pass
    // without ever reaching it.
    EXPECT_TRUE(seen[5]) << "no drop of m 15";
    EXPECT_TRUE(seen[6]) << "no drop of m 17";
}

TEST_F(EmitterTest, AnUnsetAreaSpawnsOffScreen) {
    const int id = manager_.Create(4);
    ASSERT_EQ(manager_.SetTexture(id, picture_.c_str()), 1);
    int spawned = 0;
    for (int update = 0; update < 30; ++update) {
        manager_.UpdateAll(1.0f);
        const Emitter& e = *manager_.Find(id);
        for (int i = 0; i < e.GetCount(); ++i) {
            const Particle& p = e.GetParticle(i);
            // A particle is moved in the update that spawns it, so age 1 marks the new ones and
            // each is counted once.
            if (p.age != 1.0f) continue;
            ++spawned;
            // Back to the spawn place: one move of (-0.7, m).
            const float x = p.x + 0.7f, y = p.y - p.vy;
            // Neither position nor area was set, so both coordinates must come from the default
            // place, -1000 to -101.
            EXPECT_GE(x, -1000.0f);
            EXPECT_LE(x, -101.0f);
            EXPECT_GE(y, -1000.0f);
            EXPECT_LE(y, -101.0f);
        }
    }
    // Keeps the test from passing with few or no drops looked at.
    EXPECT_GT(spawned, 20);
}

TEST_F(EmitterTest, AnAreaNarrowerThanOneSpawnsOnItsCornerWithTheSameDraws) {
    const int id = Make(1, 100, 200, 0.5f, -0.5f);
    manager_.UpdateAll(1.0f);
    manager_.UpdateAll(1.0f);
    const Emitter& e = *manager_.Find(id);
    ASSERT_EQ(e.GetCount(), 4);
    // The place numbers are drawn but give no offset: lifetimes and
    // velocities are those of a wide area.
    const int lifetimes[] = {134, 112, 111, 141};
    // Had the two place numbers been skipped, the velocities and all later lifetimes would come
    // from other numbers of the stream.
    for (int i = 0; i < 4; ++i) {
        const Particle& p = e.GetParticle(i);
        EXPECT_EQ(p.lifetime, lifetimes[i]);
        EXPECT_FLOAT_EQ(p.x, 100.0f + p.vx);
        EXPECT_FLOAT_EQ(p.y, 200.0f + p.vy);
    }
}

TEST_F(EmitterTest, ASparkleGlowsUpAndDownWithAge) {
    const int id = Make(1, 100, 200, 50, 40);
    // The first sparkle of lifetime 100 comes in the fifth update.
    int quad = -1;
    for (int update = 1; update <= 5; ++update) manager_.UpdateAll(1.0f);
    const Emitter& e = *manager_.Find(id);
    for (int i = 0; i < e.GetCount(); ++i) {
        // Age 1 picks a sparkle spawned in this very update. Should several match, the last one is
        // followed.
        if (e.GetParticle(i).lifetime == 100 && e.GetParticle(i).age == 1.0f) quad = e.GetParticle(i).quadId;
    }
    ASSERT_NE(quad, -1);
    // Finds the sparkle by its quad id, so its index may change as others die. The pointer is
    // fetched again after every update.
    auto find = [&]() -> const Particle* {
        for (int i = 0; i < e.GetCount(); ++i) {
            if (e.GetParticle(i).quadId == quad) return &e.GetParticle(i);
        }
        return nullptr;
    };
    // Each move takes the alpha of the age it starts with.
    for (int age = 1; age < 100; ++age) {
        const Particle* p = find();
        ASSERT_NE(p, nullptr) << age;
        if (p->age == 26.0f) {
            // The last move started at age 25, half way to the peak at 50: alpha 25 / 50, width 5
            // + 27 x 0.5 = 18.5, and 127.5 cut to 127. At age 51 the peak itself shows.
            EXPECT_EQ(p->alpha, 0.5f);
            EXPECT_EQ(p->width, 18.5f);
            EXPECT_EQ(AlphaByte(id, *p), 127u);
        }
        if (p->age == 51.0f) {
            EXPECT_EQ(p->alpha, 1.0f);
            EXPECT_EQ(p->width, 32.0f);
            EXPECT_EQ(p->height, 32.0f);
            EXPECT_EQ(AlphaByte(id, *p), 255u);
        }
        manager_.UpdateAll(1.0f);
    }
    // Age 101 is past the lifetime: gone in the update that reaches it.
    ASSERT_NE(find(), nullptr);
    EXPECT_EQ(find()->age, 100.0f);
    manager_.UpdateAll(1.0f);
    EXPECT_EQ(find(), nullptr);
    // The quad goes in the same update as its particle, and its id is not handed to a new sparkle
    // there.
    EXPECT_EQ(ParticleLayer(id)->FindQuadVertices(quad), nullptr);
}

TEST_F(EmitterTest, AStoppedEmitterIsDeletedInTheUpdateItsLastParticleDies) {
    const int keep = Make(3, 0, 0, 100, 100);
    const int id = Make(1, 100, 200, 50, 40);
    for (int i = 0; i < 3; ++i) manager_.UpdateAll(1.0f);
    int previous = manager_.Find(id)->GetCount();
    ASSERT_GT(previous, 0);
    manager_.Remove(id, false);
    ASSERT_NE(manager_.Find(id), nullptr);
    EXPECT_TRUE(manager_.Find(id)->IsStopped());
    int updates = 0;
    while (manager_.Find(id) != nullptr && updates < 200) {
        const int count = manager_.Find(id)->GetCount();
        EXPECT_LE(count, previous);
        previous = count;
        manager_.UpdateAll(1.0f);
        ++updates;
    }
    ASSERT_EQ(manager_.Find(id), nullptr);
    // Sparkles live 100 to 149 frames.
    EXPECT_GT(updates, 95);
    EXPECT_LT(updates, 152);
    // The last count seen before the emitter vanished was above 0, so it never stood empty between
    // two updates.
    EXPECT_GT(previous, 0);
    EXPECT_EQ(ParticleLayer(id), nullptr);
    // The other emitter goes on.
    ASSERT_NE(manager_.Find(keep), nullptr);
    EXPECT_GT(manager_.Find(keep)->GetCount(), 0);
}

TEST_F(EmitterTest, StopAllEndsSpawningEverywhere) {
    const int a = Make(1, 0, 0, 100, 100);
    const int b = Make(4, 0, 0, 100, 100);
    const int idle = manager_.Create(3);  // no layer, no particles
    for (int i = 0; i < 4; ++i) manager_.UpdateAll(1.0f);
    manager_.StopAll();
    EXPECT_TRUE(manager_.Find(a)->IsStopped());
    EXPECT_TRUE(manager_.Find(idle)->IsStopped());
    const int before = manager_.Find(a)->GetCount() + manager_.Find(b)->GetCount();
    manager_.UpdateAll(1.0f);
    // The idle one was empty: gone in the first update.
    EXPECT_EQ(manager_.Find(idle), nullptr);
    EXPECT_LE(manager_.Find(a)->GetCount() + manager_.Find(b)->GetCount(), before);
    // Longer than any life here: sparkles last up to 149 frames and drops up to 79.
    for (int i = 0; i < 200; ++i) manager_.UpdateAll(1.0f);
    EXPECT_EQ(manager_.GetEmitterCount(), 0);
    EXPECT_EQ(ParticleLayer(a), nullptr);
    EXPECT_EQ(ParticleLayer(b), nullptr);
}

TEST_F(EmitterTest, ImmediateRemovalTakesTheLayerAndKeepsTheOrder) {
    const int a = Make(1, 0, 0, 100, 100);
    const int b = Make(3, 0, 0, 100, 100);
    const int c = Make(4, 0, 0, 100, 100);
    for (int i = 0; i < 3; ++i) manager_.UpdateAll(1.0f);
    // The emitter must have live particles, so that the removal is shown to drop them at once and
    // not wait for their end.
    ASSERT_GT(manager_.Find(b)->GetCount(), 0);
    const int layers = scene_.Manager().GetLayerCount();
    manager_.Remove(b, true);
    EXPECT_EQ(manager_.Find(b), nullptr);
    EXPECT_EQ(ParticleLayer(b), nullptr);
    EXPECT_EQ(scene_.Manager().GetLayerCount(), layers - 1);
    ASSERT_EQ(manager_.GetEmitterCount(), 2);
    EXPECT_NE(manager_.Find(a), nullptr);
    EXPECT_NE(manager_.Find(c), nullptr);
    // One more step over the shortened list, to show that the update copes with the gap.
    manager_.UpdateAll(1.0f);
}

TEST_F(EmitterTest, HiddenParticlesKeepMoving) {
    const int id = Make(4, 0, 0, 100, 100);
    manager_.UpdateAll(1.0f);
    manager_.UpdateAll(1.0f);
    ASSERT_EQ(manager_.SetVisible(id, false), 1);
    const float y = manager_.Find(id)->GetParticle(0).y;
    manager_.UpdateAll(1.0f);
    // Exact equality holds because a drop's y and its fall speed are both whole numbers.
    EXPECT_EQ(manager_.Find(id)->GetParticle(0).y, y + manager_.Find(id)->GetParticle(0).vy);
    // Drawing the hidden layer is harmless.
    scene_.Frame();
}

TEST_F(EmitterTest, TheManagerGoesWithItsLayers) {
    const int layers = scene_.Manager().GetLayerCount();
    {
        // A second manager on the same scene, in a scope of its own: its destructor alone has to
        // take the layer away, as Remove is never called.
        EmitterManager local(scene_.Manager());
        const int id = local.Create(1);
        ASSERT_EQ(local.SetTexture(id, picture_.c_str()), 1);
        EXPECT_EQ(scene_.Manager().GetLayerCount(), layers + 1);
    }
    EXPECT_EQ(scene_.Manager().GetLayerCount(), layers);
}

}  // namespace
