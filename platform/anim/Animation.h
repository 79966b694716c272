#pragma once
// Clip animation: named clips of keyframed local position, rotation, scale and colour,
// played on the virtual clock. A clip's tracks name objects by their path below the
// animated object ("" is the object itself); a track whose object is missing is skipped.
//
//   anim->State("Door")->speed = -1;
//   anim->State("Door")->time = anim->State("Door")->length();
//   anim->Play("Door");                      // closes the door from its open pose
//
// Timing: Play applies the pose at the state's time at once; from the next frame on each
// frame's Update moves the time by the frame's scaled delta times the speed. A clip that
// does not loop stops when its time passes its end (or its start, played backwards): the
// pose at that end stays, the state stops playing and its time goes back to 0. A looping
// clip wraps in both directions and plays until stopped.
//
// Keys interpolate linearly; rotations are Euler angles in degrees, interpolated per
// angle (so a key of 180 after one of 0 turns half a turn, not the short way); colours go
// to the object's renderer's own material, else to its UI graphic. Clip data is shared
// between copies made by Instantiate; each copy has its own play state.
//
// In packages (component type "Animation"):
//   {"clips": [{"name": "Open", "loop": false,
//               "tracks": [{"path": "Door",
//                           "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [4, 0, 0]}],
//                           "rotation": [...], "scale": [...],
//                           "color": [{"time": 0, "value": [1, 0, 0, 1]}, ...]}]}]}
// A clip's length is the time of its last key. Clip names are unique and not empty; key
// times start at 0 or later and never decrease.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetFields.h"
#include "platform/core/Component.h"
#include "platform/json/RecordTable.h"
#include "platform/math/Math.h"

namespace platform {

template <class V>
struct Keyframe {
    float time = 0;
    V value{};

    static const json::RecordTable<Keyframe>& JsonFields() {
        static const auto table =
            json::RecordTable<Keyframe>().Add("time", &Keyframe::time).Add("value", &Keyframe::value);
        return table;
    }
};

// Key times never decrease (two keys at one time make a jump).
template <class V>
struct KeyframeCurve {
    std::vector<Keyframe<V>> keys;

    bool empty() const { return keys.empty(); }
    float endTime() const { return keys.empty() ? 0.f : keys.back().time; }
    // Held at the first key before it and at the last key after it.
    V Evaluate(float t) const;
};

struct AnimationTrack {
    std::string path;
    KeyframeCurve<Vector3> position;
    KeyframeCurve<Vector3> rotation;  // Euler angles, degrees
    KeyframeCurve<Vector3> scale;
    KeyframeCurve<Color> color;

    static const json::RecordTable<AnimationTrack>& JsonFields();
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // The time of the last key of any track.
    float length() const;

    static const json::RecordTable<AnimationClip>& JsonFields();
};

// The clips of an Animation, in order; names are unique and not empty.
struct AnimationClipList {
    std::vector<std::shared_ptr<const AnimationClip>> items;
};

class AnimationState {
public:
    const std::string& name() const { return clip_->name; }
    float length() const { return length_; }
    bool isPlaying() const { return playing_; }
    // time / length (0 for a clip of no length).
    float normalizedTime() const { return length_ > 0 ? time / length_ : 0.f; }
    const AnimationClip& clip() const { return *clip_; }

    float speed = 1;
    float time = 0;
    bool loop = false;

private:
    friend class Animation;
    explicit AnimationState(std::shared_ptr<const AnimationClip> clip);
    std::shared_ptr<const AnimationClip> clip_;
    float length_ = 0;
    bool playing_ = false;
    long long playFrame_ = -1;
};

class Animation : public Component {
    PLATFORM_COMPONENT(Animation)
public:
    // Adds a clip at the end, or replaces the clip of the same name (its state starts over).
    // A clip without a name is refused (std::invalid_argument).
    void AddClip(AnimationClip clip);
    int GetClipCount() const;
    // One state per clip, in clip order. States (and pointers from State) stay valid until a
    // clip is added.
    const std::vector<AnimationState>& states() const;
    // Null when there is no clip of that name.
    AnimationState* State(std::string_view name);

    // Plays the named clip from its state's time and stops the others; false (and a
    // warning in the log) when there is no such clip.
    bool Play(std::string_view name);
    // The first clip.
    bool Play();
    // Stops playing and rewinds to 0; the pose stays where it is.
    void Stop();
    void Stop(std::string_view name);
    bool isPlaying() const;
    bool IsPlaying(std::string_view name) const;

    void Update() override;

    static const json::RecordTable<Animation>& JsonFields();

private:
    void Sync() const;
    void Apply(const AnimationState& state, float t);

    AnimationClipList clips_;
    mutable std::vector<AnimationState> states_;
};

template <class V>
V KeyframeCurve<V>::Evaluate(float t) const {
    if (keys.empty()) return V{};
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (keys[i].time < t) ++i;  // keys[i - 1].time < t <= keys[i].time
    const Keyframe<V>& a = keys[i - 1];
    const Keyframe<V>& b = keys[i];
    float f = (t - a.time) / (b.time - a.time);
    return a.value * (1 - f) + b.value * f;
}

namespace json {

namespace detail {
// Refuses a key time that is not a number of seconds at or after the one before it.
void CheckKeyTimes(const std::vector<float>& times, ReadContext& ctx);
}  // namespace detail

// An array of {"time": seconds, "value": ...}.
template <class V>
struct JsonType<KeyframeCurve<V>> : JsonTypeDefaults {
    static void Read(const Value& v, KeyframeCurve<V>& out, ReadContext& ctx) {
        JsonType<std::vector<Keyframe<V>>>::Read(v, out.keys, ctx);
        std::vector<float> times;
        for (const auto& k : out.keys) times.push_back(k.time);
        detail::CheckKeyTimes(times, ctx);
    }
    static void Write(const KeyframeCurve<V>& c, Writer& w) { JsonType<std::vector<Keyframe<V>>>::Write(c.keys, w); }
    static bool IsDefault(const KeyframeCurve<V>& c) { return c.keys.empty(); }
};

template <>
struct JsonType<AnimationClipList> : JsonTypeDefaults {
    static void Read(const Value& v, AnimationClipList& out, ReadContext& ctx);
    static void Write(const AnimationClipList& list, Writer& w);
    static bool IsDefault(const AnimationClipList& list) { return list.items.empty(); }
};

}  // namespace json
}  // namespace platform
