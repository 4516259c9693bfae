// The one way to register an instance and the one reset of the process-wide state.
#include <gtest/gtest.h>

#include "engine/Ref.h"
#include "game/core/GameGlobals.h"
#include "game/core/GlobalData.h"
#include "game/core/Registered.h"

namespace {

// Not an engine object, so it has no destroyed mark; its registration ends by Clear or by the
// reset.
struct Plain {
    int n = 0;
};

// An engine object that can be destroyed in place, as the engine does before it deletes one.
struct Holder : engine::Object {
    virtual ~Holder() = default;
    // Marks the object destroyed while its memory stays valid, so a test can still hold it and ask
    // the registry about it.
    void Destroy() { markDestroyed(); }
};

struct IService {
    // Passes its own address, so an instance that is not the registered one ends nothing when it
    // goes.
    virtual ~IService() { Registered<IService>::Clear(this); }
};
// Bases are destroyed in reverse order, so IService clears the registration while the Holder part
// still exists.
struct Service : Holder, IService {};

// The tests register objects on their own stack. The reset afterwards keeps a pointer to one of
// them from reaching the next test.
class GameGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameGlobals(); }
    void TearDown() override { ResetGameGlobals(); }
};

TEST_F(GameGlobalsTest, OnlyTheRegisteredInstanceEndsItsRegistration) {
    Plain a, b;
    Registered<Plain>::Set(&a);
    Registered<Plain>::Clear(&b);
    EXPECT_EQ(Registered<Plain>::Get(), &a) << "another instance's end leaves it registered";
    Registered<Plain>::Set(&b);
    EXPECT_EQ(Registered<Plain>::Get(), &b) << "the newest replaces it";
    Registered<Plain>::Clear(&b);
    EXPECT_EQ(Registered<Plain>::Get(), nullptr);
}

TEST_F(GameGlobalsTest, ClaimKeepsALiveInstanceAndTakesTheSeatOfADestroyedOne) {
    Holder first, second;
    EXPECT_TRUE(Registered<Holder>::Claim(&first));
    // Unlike Set, which replaces whatever is there, Claim refuses while a live instance holds the
    // seat.
    EXPECT_FALSE(Registered<Holder>::Claim(&second));
    EXPECT_EQ(Registered<Holder>::Get(), &first);
    first.Destroy();
    EXPECT_EQ(Registered<Holder>::Get(), nullptr) << "a destroyed instance reads as none";
    EXPECT_TRUE(Registered<Holder>::Claim(&second));
    EXPECT_EQ(Registered<Holder>::Get(), &second);
}

TEST_F(GameGlobalsTest, AnInterfaceRegistrationWatchesTheObjectBehindIt) {
    {
        Service s;
        Registered<IService>::Set(&s);
        EXPECT_EQ(Registered<IService>::Get(), &s);
        s.Destroy();
        // IService has no destroyed mark of its own; the answer comes from the engine object that
        // the same instance also is.
        EXPECT_EQ(Registered<IService>::Get(), nullptr);
    }
    Service t;
    Registered<IService>::Set(&t);
    {
        Service other;  // its end must not take t's registration along
    }
    EXPECT_EQ(Registered<IService>::Get(), &t);
}

TEST_F(GameGlobalsTest, ResetGameGlobalsEndsEveryRegistrationAndRestoresTheGlobalState) {
    Plain p;
    Holder h;
    Registered<Plain>::Set(&p);
    Registered<Holder>::Set(&h);
    // Both values differ from those expected after the reset, so the checks cannot pass on
    // untouched state.
    GlobalData::gameMode = ENDLESS_MODE;
    GlobalData::DataLoaded = true;
    ResetGameGlobals();
    EXPECT_EQ(Registered<Plain>::Get(), nullptr);
    EXPECT_EQ(Registered<Holder>::Get(), nullptr);
    EXPECT_EQ(GlobalData::gameMode, PUZZLE_MODE);
    EXPECT_FALSE(GlobalData::DataLoaded);
}

}  // namespace
