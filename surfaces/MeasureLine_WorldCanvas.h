/*
 * Keeps what it measures in fixed arrays with one slot per axis, and its lines to chosen targets
 * in vectors that can grow. The public fields are the settings, the private ones hold the scene
 * objects and results, and the accessors hand out stored results without measuring again. The
 * display unit, the surface links and the current line target are static, so all instances share
 * them and a change through one is seen by the others.
 */
#pragma once
// Distance lines of one placed product: green bars from the six faces of its box to the
// first surface in each direction, each with a world-space label of its length turned to
// the camera, and optional lines to chosen target objects. Placing adds it switched off
// with its layer mask; the tap selection switches it on in the top view.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"

namespace platform {
class Camera;
}

// The values are written out, so a number stored for a unit keeps its meaning if the enumerators
// are ever reordered.
enum class MetricOrImperial { Inches = 0, Foot = 1, Meter = 2 };

// One pair of objects joined by a link; surfaceLinks holds a list of such pairs under each string
// key.
struct LinkedObjects {
    platform::Ref<platform::GameObject> obj0;
    platform::Ref<platform::GameObject> obj1;
};

class MeasureLine_WorldCanvas : public platform::Component {
    PLATFORM_COMPONENT(MeasureLine_WorldCanvas)
public:
    MeasureLine_WorldCanvas() = default;
    // A copied product gets its own bars and labels from its own creation step.
    MeasureLine_WorldCanvas(const MeasureLine_WorldCanvas& o);

    platform::Ref<platform::Camera> mainCamera;
    float lineWidth = 0.08f;
    platform::Color lineColor{0.627f, 0.839f, 0.165f, 1};
    platform::Color textColor{0, 0, 0, 1};
    int textSize = 14;
    float canvasScale = 1;
    int decimalPlaces = 2;
    MetricOrImperial metricOrImperial = MetricOrImperial::Meter;
    bool InitSizeForVR = false;
    float splitDistanceForText = 0;
    float trackIntervalForText = 0.01f;
    platform::Vector3 pivotBias;
    // Listed positive before negative for X, Y and Z, which matches the order of Axis: right,
    // left, up, down, forward, back.
    bool AxisX_P = true, AxisX_N = true, AxisY_P = true, AxisY_N = true, AxisZ_P = true, AxisZ_N = true;
    float maxDistance = 100;
    // ~0 sets every bit, so the mask takes in all layers until a caller narrows it.
    platform::LayerMask layerMask{~0};
    bool canBeBlock = true;
    bool ShowTargetLine = true;
    std::vector<platform::Ref<platform::GameObject>> targetObjects;

    // One value for all instances, next to the metricOrImperial that each instance has for itself.
    static MetricOrImperial StaticMetricOrImperial;
    static std::map<std::string, std::vector<LinkedObjects>> surfaceLinks;
    static platform::Ref<platform::GameObject> staticTarget;

    // Axes in measuring order: right, left, up, down, forward, back.
    enum Axis { Right, Left, Up, Down, Forward, Back };
    // Sizes every per-axis array below and must equal the number of Axis enumerators. Back is 5,
    // the last valid index of six; an axis added without raising this would index past the end.
    static constexpr int kAxes = 6;

    std::string NumberToPlaceString(float number, int places) const;
    static platform::Vector3 NearCamPosition(platform::Transform* bar, platform::Transform* cam, float interval);
    static bool FindParentUpwards(platform::Transform* child, platform::Transform* parent);
    static platform::Text* AddTextToCanvas(const std::string& text, platform::GameObject* object);

    static void DrawLine(platform::GameObject* newTarget, bool initSizeForVR, bool canBeBlock, bool onSurface);
    // Only drops the shared reference; lines already drawn are not touched here.
    static void EndDrawLine() { staticTarget = nullptr; }
    static void AddLine(platform::GameObject* obj1, platform::GameObject* obj2, bool initSizeForVR, bool canBeBlock,
                        bool onSurface);
    static void DeleteLine(platform::GameObject* obj1, platform::GameObject* obj2, bool onSurface);
    static void AddSurfaceLinks(platform::GameObject* child0, platform::GameObject* child1);
    static void DelSurfaceLinks(platform::GameObject* obj0, platform::GameObject* obj1);
    static bool IsExistTarget(MeasureLine_WorldCanvas* component, platform::GameObject* obj);
    static void AddTarget(MeasureLine_WorldCanvas* component, platform::GameObject* obj);
    static void DelTarget(MeasureLine_WorldCanvas* component, platform::GameObject* target);

    // What the frame measured, for the editor and its checks.
    float Length(Axis a) const { return length_[a]; }
    bool Shown(Axis a) const { return shown_[a]; }
    // The pointer is borrowed from a reference held here, and is null while that slot has no
    // object. The index is not checked, so pass only Axis values.
    platform::GameObject* Bar(Axis a) const { return bars_[a].get(); }
    platform::Text* Label(Axis a) const { return texts_[a].get(); }
    // Returns the live vector, not a copy, so do not hold on to its elements while targets may
    // change.
    const std::vector<platform::Ref<platform::GameObject>>& TargetBars() const { return targetBars_; }
    const std::vector<float>& TargetLengths() const { return targetLength_; }
    const std::vector<platform::Ref<platform::Text>>& LinkLabels() const { return linkTexts_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetUp();
    void MeasureAxis(int axis);
    bool Measure(platform::Vector3 from, platform::Vector3 dir, platform::GameObject* bar, float& length);
    void RefreshTargets();
    void RebuildTargetLines();
    void MeasureTarget(size_t i);
    platform::GameObject* MakeBar(const std::string& name);
    platform::GameObject* MakeLabel(const std::string& canvasName, const std::string& textName,
                                    platform::Ref<platform::Text>& text);
    bool InFront(platform::Vector3 point) const;
    static platform::GameObject* Collection();

    bool setUp_ = false;
    std::array<platform::Ref<platform::GameObject>, kAxes> anchors_;
    platform::Ref<platform::GameObject> pivot_;
    std::array<platform::Ref<platform::GameObject>, kAxes> bars_;
    // The braces zero the array, so Length gives 0 and not garbage before the first measurement;
    // shown_ starts all false in the same way.
    std::array<float, kAxes> length_{};
    std::array<bool, kAxes> shown_{};
    std::array<platform::Vector3, kAxes> labelPoint_{};
    std::array<platform::Ref<platform::GameObject>, kAxes> canvases_;
    std::array<platform::Ref<platform::Text>, kAxes> texts_;
    std::shared_ptr<platform::Material> material_;
    int ignoreLayer_ = 2;
    float trackTimer_ = 0;
    platform::Ref<platform::Transform> camTransform_;
    std::vector<platform::Ref<platform::GameObject>> targets_;
    std::vector<platform::Ref<platform::GameObject>> targetBars_;
    std::vector<float> targetLength_;
    // Holds char because a vector of bool packs its flags into bits and yields proxies, while here
    // each flag is a plain element that can be referenced.
    std::vector<char> targetShown_;
    std::vector<platform::Vector3> targetLabelPoint_;
    size_t builtTargets_ = 0;
    std::vector<platform::Ref<platform::Text>> linkTexts_;
    MetricOrImperial seenUnit_ = MetricOrImperial::Meter;
};
