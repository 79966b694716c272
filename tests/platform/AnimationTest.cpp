/*
 * Checks keyframe animation by stepping an engine in fixed quarter-second frames and comparing the
 * poses with values worked out by hand. The fixture builds a cabinet with a door child and adds
 * two clips in code: one drives the door, the other the cabinet itself. Its tests start clips
 * through the component, step the engine and read the transforms and the material back. The
 * package tests send clips the longer way, as JSON in an archive that the asset reader turns into
 * a template, and also check how bad clip data is reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/assets/AssetPackage.h"
#include "platform/assets/PackageArchive.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

// Quarter-second frames keep every pose exact in floats.
constexpr float kFrame = 0.25f;

Keyframe<Vector3> K(float t, Vector3 v) { return {t, v}; }

// A cabinet whose door opens in 1 s: it slides 4 units, turns 90 degrees, doubles in size
// and goes from red to blue. "Bob" moves the cabinet itself up and down, looping.
AnimationClip OpenClip() {
    // Every channel has one key at 0 s and one at 1 s, so a single frame brings each a quarter of
    // the way: x 1, 22.5 degrees, scale 1.25, and red 0.75 with blue 0.25.
    AnimationClip clip;
    clip.name = "Open";
    AnimationTrack door;
    door.path = "Door";
    door.position.keys = {K(0, {0, 0, 0}), K(1, {4, 0, 0})};
    door.rotation.keys = {K(0, {0, 0, 0}), K(1, {0, 90, 0})};
    door.scale.keys = {K(0, {1, 1, 1}), K(1, {2, 2, 2})};
    door.color.keys = {{0, Color::red()}, {1, Color::blue()}};
    clip.tracks.push_back(door);
    return clip;
}

AnimationClip BobClip() {
    AnimationClip clip;
    clip.name = "Bob";
    clip.loop = true;
    // No path is set, so the track moves the object that holds the animation. The first and last
    // keys are equal, which lets the loop wrap without a jump.
    AnimationTrack self;
    self.position.keys = {K(0, {0, 0, 0}), K(0.5f, {0, 2, 0}), K(1, {0, 0, 0})};
    clip.tracks.push_back(self);
    return clip;
}

void ExpectVec(Vector3 got, Vector3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

// The engine is a member, so it exists before SetUp creates any object and each test starts with
// its own clock and scene. The clips are added in the order Open, Bob, which the test of replacing
// a clip relies on when it looks at index 0.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        cabinet = GameObject::Create("Cabinet");
        door = GameObject::Create("Door");
        door->transform()->SetParent(cabinet->transform(), false);
        auto material = Material::Create(Shader::Find("Standard"));
        // The name lets a test tell this shared material from the copy made for one renderer,
        // which is called "Oak (Instance)".
        material->name = "Oak";
        door->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        anim = cabinet->AddComponent<Animation>();
        anim->AddClip(OpenClip());
        anim->AddClip(BobClip());
        engine.Step(kFrame);  // the component starts
    }
    // A local position, so moving the cabinet does not change it.
    Vector3 DoorAt() const { return door->transform()->localPosition(); }

    Engine engine;
    GameObject* cabinet = nullptr;
    GameObject* door = nullptr;
    Animation* anim = nullptr;
};

}  // namespace

// One fixture serves all the rows, so each row first resets the poses, the speed and the time. The
// position follows from frames × 0.25 s × speed: Open at half speed for 2 frames is at 0.25 s, so
// x is 1; backwards from 1 s, one frame reaches 0.75 s, so x is 3.
TEST_F(AnimationTest, ClipsPlayForwardBackwardAndLoopOnTheVirtualClock) {
    struct Case {
        const char* clip;
        float speed;
        bool fromEnd;  // time set to the length first
        int frames;
        float x, y;  // the door's x, the cabinet's y after the frames
        bool playing;
    };
    const Case cases[] = {
        {"Open", 1, false, 0, 0, 0, true},   // Play shows the start pose at once
        {"Open", 1, false, 1, 1, 0, true},
        {"Open", 1, false, 3, 3, 0, true},
        {"Open", 1, false, 4, 4, 0, false},  // the end pose stays, the clip stops
        {"Open", 1, false, 9, 4, 0, false},
        {"Open", 0.5f, false, 2, 1, 0, true},
        {"Open", -1, true, 0, 4, 0, true},  // backwards: at the end pose at once
        {"Open", -1, true, 1, 3, 0, true},
        {"Open", -1, true, 4, 0, 0, false},
        {"Open", -1, false, 1, 0, 0, false},  // backwards from 0 ends at the start
        {"Bob", 1, false, 1, 0, 1, true},
        {"Bob", 1, false, 2, 0, 2, true},
        {"Bob", 1, false, 5, 0, 1, true},  // wrapped: 1.25 s plays as 0.25 s
        {"Bob", -1, false, 1, 0, 1, true},  // wrapped backwards: -0.25 s plays as 0.75 s
        {"Bob", -1, false, 2, 0, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " speed " + std::to_string(c.speed) + " frames " + std::to_string(c.frames));
        anim->Stop();
        // A place that no key of Open gives. In the rows with 0 frames the door can leave it only
        // if Play itself applies the pose.
        door->transform()->SetLocalPosition({-1, -1, -1});
        cabinet->transform()->SetLocalPosition({0, 0, 0});
        AnimationState* s = anim->State(c.clip);
        ASSERT_NE(s, nullptr);
        s->speed = c.speed;
        // Set before Play, which keeps the time it finds and shows that pose at once: a backward
        // clip put at its length starts with the door at x = 4.
        s->time = c.fromEnd ? s->length() : 0;
        ASSERT_TRUE(anim->Play(c.clip));
        engine.StepFrames(c.frames, kFrame);
        // Bob has no track for the door, which then stays at -1, so the x column says nothing in
        // its rows.
        if (std::string_view(c.clip) == "Open") {
            EXPECT_FLOAT_EQ(DoorAt().x, c.x);
        }
        EXPECT_FLOAT_EQ(cabinet->transform()->localPosition().y, c.y);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_EQ(anim->isPlaying(), c.playing);
        if (!c.playing) {
            EXPECT_EQ(s->time, 0.f);  // a finished clip is rewound
        }
    }
}

// Bob is started first and gets no frame before Open replaces it. One frame later the cabinet must
// still be at 0, where a running Bob would have raised it to 1.
TEST_F(AnimationTest, EveryChannelFollowsTheKeysAndPlayingOneClipStopsTheOther) {
    ASSERT_TRUE(anim->Play("Bob"));
    ASSERT_TRUE(anim->Play("Open"));
    EXPECT_FALSE(anim->IsPlaying("Bob"));
    engine.Step(kFrame);
    ExpectVec(DoorAt(), {1, 0, 0});
    ExpectVec(door->transform()->localEulerAngles(), {0, 22.5f, 0});
    ExpectVec(door->transform()->localScale(), {1.25f, 1.25f, 1.25f});
    auto* renderer = door->GetComponent<MeshRenderer>();
    Color c = renderer->material()->color();
    EXPECT_FLOAT_EQ(c.r, 0.75f);
    EXPECT_FLOAT_EQ(c.b, 0.25f);
    // The door's own material changes, not the one every oak product shares.
    EXPECT_EQ(renderer->sharedMaterial()->name, "Oak (Instance)");
    // Bob did not move the cabinet after it was stopped.
    ExpectVec(cabinet->transform()->localPosition(), {0, 0, 0});

    // The capture must exist before the failing call to catch its message. An unknown name makes
    // Play return false and leaves the current clip running.
    LogCapture log;
    EXPECT_FALSE(anim->Play("Close"));
    EXPECT_TRUE(log.Contains("no clip \"Close\""));
    EXPECT_TRUE(anim->IsPlaying("Open"));
}

// A clip started by a press during a frame shows its start pose that frame and moves from
// the next one, like a clip started between frames.
TEST_F(AnimationTest, AClipStartedDuringAFrameAdvancesFromTheNextFrame) {
    struct Starter : Component {
        PLATFORM_COMPONENT(Starter)
    public:
        Ref<Animation> target;
        bool go = false;
        void Update() override {
            // The flag is cleared in the same update, so one press starts the clip once and later
            // frames do not call Play again.
            if (go) target->Play("Open");
            go = false;
        }
    };
    // The starter updates before the animation (made after it), so the press lands in the
    // frame before the animation's own update.
    auto* starter = GameObject::Create("Button")->AddComponent<Starter>();
    // The fixture's own animation is older than the starter and would not give the order this test
    // needs, so a copy made after the starter is the target.
    GameObject* copy = Instantiate(*cabinet);
    starter->target = copy->GetComponent<Animation>();
    // Lets the starter and the copy start before the press, so the next step tests the press
    // alone.
    engine.Step(kFrame);
    starter->go = true;
    engine.Step(kFrame);
    Transform* copyDoor = copy->transform()->Find("Door");
    // Had the clip already advanced in the frame of the press, x would be 1 here.
    ExpectVec(copyDoor->localPosition(), {0, 0, 0});
    engine.Step(kFrame);
    ExpectVec(copyDoor->localPosition(), {1, 0, 0});
}

TEST_F(AnimationTest, ACopyPlaysOnItsOwnChildrenWithItsOwnState) {
    GameObject* copy = Instantiate(*cabinet);
    engine.Step(kFrame);
    auto* copyAnim = copy->GetComponent<Animation>();
    ASSERT_EQ(copyAnim->GetClipCount(), 2);
    // Starting the copy at 0.5 s sets its state apart from the original's: after one frame it is
    // at 0.75 s with the door at x = 3, while the original's door and time stay at 0.
    copyAnim->State("Open")->time = 0.5f;
    ASSERT_TRUE(copyAnim->Play("Open"));
    engine.Step(kFrame);
    ExpectVec(copy->transform()->Find("Door")->localPosition(), {3, 0, 0});
    ExpectVec(DoorAt(), {0, 0, 0});
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->State("Open")->time, 0.f);
}

TEST_F(AnimationTest, AddingAClipOfTheSameNameReplacesIt) {
    AnimationClip quick = OpenClip();
    // Only the door's position keys change. At 0.25 s the new keys give x = 4 where the old ones
    // gave 1, so the result shows which clip is played.
    quick.tracks[0].position.keys = {K(0, {0, 0, 0}), K(0.5f, {8, 0, 0})};
    anim->AddClip(quick);
    ASSERT_EQ(anim->GetClipCount(), 2);
    // The new clip takes the old one's place in the list; it is not moved to the end.
    EXPECT_EQ(anim->states()[0].name(), "Open");
    EXPECT_FLOAT_EQ(anim->State("Open")->length(), 1.f);  // rotation keys still reach 1 s
    anim->Play("Open");
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(DoorAt().x, 4);
    // A default-constructed clip is refused with an exception rather than added.
    EXPECT_THROW(anim->AddClip(AnimationClip{}), std::invalid_argument);
}

namespace {

// The text is pasted unquoted as the value of "fields", so it must be one complete JSON value. The
// package holds a single object with a child named "Door", the name that a track's path refers to.
std::vector<std::uint8_t> Manifest(std::string_view animationFields) {
    std::string json = R"({"objects": [{"name": "Wardrobe", "components": [{"type": "Animation", "fields": )" +
                       std::string(animationFields) + R"(}], "children": [{"name": "Door"}]}]})";
    return PackageArchive::Write({{"package.json", std::vector<std::uint8_t>(json.begin(), json.end())}});
}

}  // namespace

// Open's last key is at 2 s, so its length is 2. Its "loop" is left out and reads as false.
TEST(AnimationPackageTest, ClipsComeWithTheirPackage) {
    Engine engine;
    auto bytes = Manifest(R"({"clips": [
        {"name": "Open", "tracks": [{"path": "Door",
            "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 8]}],
            "rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, -120, 0]}]}]},
        {"name": "Turn", "loop": true, "tracks": [{"rotation": [{"time": 0, "value": [0, 0, 0]}, {"time": 4, "value": [0, 360, 0]}]}]}
    ]})");
    auto pkg = AssetPackage::Read({bytes.data(), bytes.size()}, "nesne/wardrobe.mpk");
    GameObject* wardrobe = pkg->Instantiate(*pkg->mainObject());
    engine.Step(kFrame);
    auto* anim = wardrobe->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->GetClipCount(), 2);
    EXPECT_EQ(anim->states()[0].name(), "Open");
    EXPECT_EQ(anim->states()[1].name(), "Turn");
    EXPECT_FLOAT_EQ(anim->State("Open")->length(), 2.f);
    EXPECT_FALSE(anim->State("Open")->loop);
    EXPECT_TRUE(anim->State("Turn")->loop);

    ASSERT_TRUE(anim->Play("Open"));
    // Two frames are 0.5 s, a quarter of the clip: z is 8 / 4 = 2 and the turn is -120 / 4 = -30
    // degrees, which reads back as 330.
    engine.StepFrames(2, kFrame);
    Transform* door = wardrobe->transform()->Find("Door");
    ExpectVec(door->localPosition(), {0, 0, 2});
    ExpectVec(door->localEulerAngles(), {0, 330, 0});
    // The template is left as it was.
    ExpectVec(pkg->mainObject()->transform()->Find("Door")->localPosition(), {0, 0, 0});
}

TEST(AnimationPackageTest, BadClipDataIsRefusedNamingTheField) {
    Engine engine;
    struct Case {
        const char* fields;
        const char* fragment;
    };
    // The expected fragments are paths with indexes from 0. In the first row the key at 0.5 s
    // follows one at 1 s, so position[1] is blamed, the key that breaks the order. The others have
    // a time below 0, a repeated name, no name, and a scale of two numbers where three are needed.
    const Case cases[] = {
        {R"({"clips": [{"name": "Open", "tracks": [{"position": [{"time": 1, "value": [0, 0, 0]}, {"time": 0.5, "value": [1, 0, 0]}]}]}]})",
         "clips[0].tracks[0].position[1].time"},
        {R"({"clips": [{"name": "Open", "tracks": [{"color": [{"time": -1, "value": [1, 0, 0]}]}]}]})",
         "clips[0].tracks[0].color[0].time"},
        {R"({"clips": [{"name": "Open"}, {"name": "Open"}]})", "a second clip named \"Open\""},
        {R"({"clips": [{"tracks": []}]})", "clips[0].name"},
        {R"({"clips": [{"name": "Open", "tracks": [{"scale": [{"time": 0, "value": [1, 1]}]}]}]})",
         "clips[0].tracks[0].scale[0].value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto bytes = Manifest(c.fields);
        std::string error;
        // TryRead reports failure as a null package and a text instead of throwing. The text must
        // name the component type as well as the field.
        EXPECT_EQ(AssetPackage::TryRead({bytes.data(), bytes.size()}, "nesne/bad.mpk", &error), nullptr);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_NE(error.find("Animation"), std::string::npos) << error;
    }
}
