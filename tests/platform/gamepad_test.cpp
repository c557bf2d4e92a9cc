// gamepad_test.cpp: a virtual pad plugged in, pressed, pushed and pulled out, as the game sees it.
#include "platform/gamepad.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <memory>
#include <vector>

namespace {

std::size_t ThreadCount() {
    std::size_t count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (readdir(tasks) != nullptr) {
            ++count;
        }
        closedir(tasks);
    }
    return count;
}

class Gamepad : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Pads.Available());
        Plug();
    }

    void Plug() {
        Pad = std::make_unique<TVirtualPad>();
        ASSERT_TRUE(Pad->Attached());
        Pads.Poll();
        ASSERT_EQ(Pads.PadCount(), 1u);
    }

    // A press and its release, each seen by a poll; what the first poll reported.
    std::vector<TPadButton> Tap(TPadButton button) {
        Pad->SetButton(button, true);
        std::vector<TPadButton> presses = Pads.Poll().Presses;
        Pad->SetButton(button, false);
        Pads.Poll();
        return presses;
    }

    TGamepad Pads;
    std::unique_ptr<TVirtualPad> Pad;
};

} // namespace

TEST_F(Gamepad, EachButtonIsOnePressOnTheFrameItGoesDown) {
    for (TPadButton button : {pbA, pbB, pbX, pbY, pbBack, pbStart, pbLeftShoulder, pbRightShoulder,
                              pbUp, pbDown, pbLeft, pbRight}) {
        EXPECT_EQ(Tap(button), std::vector<TPadButton>{button}) << static_cast<int>(button);
    }
    // Held down, a button is not pressed again.
    Pad->SetButton(pbA, true);
    EXPECT_EQ(Pads.Poll().Presses.size(), 1u);
    EXPECT_TRUE(Pads.Poll().Presses.empty());
}

TEST_F(Gamepad, StickAndDpadHoldDirectionsAndTheStickPressesOnceWhenItArrives) {
    struct {
        double X, Y;
        TPadButton Direction;
    } cases[] = {{-1, 0, pbLeft}, {1, 0, pbRight}, {0, -1, pbUp}, {0, 1, pbDown}};
    for (const auto& c : cases) {
        Pad->SetStick(c.X, c.Y);
        const TPadInput pushed = Pads.Poll();
        EXPECT_EQ(pushed.Presses, std::vector<TPadButton>{c.Direction});
        const TPadInput held = Pads.Poll();
        EXPECT_TRUE(held.Presses.empty());
        for (TPadButton d : {pbUp, pbDown, pbLeft, pbRight}) {
            EXPECT_EQ(held.Holds(d), d == c.Direction) << static_cast<int>(d);
        }
        Pad->SetStick(0, 0);
        EXPECT_FALSE(Pads.Poll().Holds(c.Direction));
    }
    // Slight tilts, as of a worn stick at rest, hold nothing.
    Pad->SetStick(0.3, -0.3);
    EXPECT_EQ(Pads.Poll().Held, (std::array<bool, 4>{}));
    Pad->SetStick(0, 0);
    Pad->SetButton(pbRight, true);
    Pads.Poll();
    EXPECT_TRUE(Pads.Poll().Holds(pbRight));
    Pad->SetButton(pbRight, false);
    EXPECT_FALSE(Pads.Poll().Holds(pbRight));
}

TEST_F(Gamepad, PadsPluggedOutAndInAreLetGoAndTakenOn) {
    Pad->SetStick(1, 0);
    EXPECT_TRUE(Pads.Poll().Holds(pbRight));
    Pad.reset();
    const TPadInput gone = Pads.Poll();
    EXPECT_EQ(Pads.PadCount(), 0u);
    EXPECT_FALSE(gone.Holds(pbRight));
    Plug();
    EXPECT_EQ(Tap(pbStart), std::vector<TPadButton>{pbStart});
    // A second pad plays along with the first.
    TVirtualPad second;
    Pads.Poll();
    EXPECT_EQ(Pads.PadCount(), 2u);
    second.SetButton(pbA, true);
    EXPECT_EQ(Pads.Poll().Presses, std::vector<TPadButton>{pbA});
}

// The frame loop sleeps between frames with a pad present: SDL must not have started a thread.
TEST(GamepadThreads, NoneIsStartedWithOrWithoutAPad) {
    const std::size_t before = ThreadCount();
    TGamepad pads;
    pads.Poll();
    EXPECT_EQ(ThreadCount(), before);
    TVirtualPad pad;
    for (int i = 0; i < 3; ++i) {
        pads.Poll();
    }
    EXPECT_EQ(pads.PadCount(), 1u);
    EXPECT_EQ(ThreadCount(), before);
}

TEST(PadButtonNamed, KnowsTheControlsAndRefusesOthers) {
    EXPECT_EQ(PadButtonNamed("a"), pbA);
    EXPECT_EQ(PadButtonNamed("lb"), pbLeftShoulder);
    EXPECT_EQ(PadButtonNamed("down"), pbDown);
    EXPECT_EQ(PadButtonNamed("A"), std::nullopt);
    EXPECT_EQ(PadButtonNamed(""), std::nullopt);
}
