#pragma once
// Augmented-reality content of the designer: the package list "AR.txt" of the content
// server, the packages it names (their "ARItem" assets become copies of the package's
// main asset under the binding object), the video object of an item that names a video,
// and the AR screen's two help panels.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/json/RecordJson.h"

class AugmentedRealityExtension : public platform::Component {
    PLATFORM_COMPONENT(AugmentedRealityExtension)
public:
    platform::Ref<platform::GameObject> BindingObject;
    platform::Ref<platform::GameObject> ActiveARItem;
    std::shared_ptr<platform::GameObject> videoTemplate;

    // "name-version[-more]" entries joined by ","; reading stops at an entry without "-"
    // and an entry whose version is no number is skipped.
    static std::vector<std::pair<std::string, std::int32_t>> ParseList(const std::string& text);

    platform::Routine<> AnalyseARFile();
    platform::Routine<> DownloadAssetBundleARPackage(std::string name, std::string version);
    // A video address without a scheme is below the content server's address.
    platform::Routine<> DownloadRelatedMovie(std::string URL, platform::Ref<platform::GameObject> ARVideoItem);
    void PlayMovie();

    // Package downloads started and not yet ended, for checks.
    int runningPackages = 0;

    void Start() override;
};

class AugmentedVideoObject : public platform::Component {
    PLATFORM_COMPONENT(AugmentedVideoObject)
public:
    std::string VideoURL;
    void ActivateContentWhenMarkerRecognized() {}
    void Start() override;
    static const platform::json::RecordTable<AugmentedVideoObject>& JsonFields();
};

class ARModeGUIHandler : public platform::Component {
    PLATFORM_COMPONENT(ARModeGUIHandler)
public:
    platform::Ref<platform::GameObject> PanelHowToUse;
    platform::Ref<platform::GameObject> PanelMarkerDownload;
    void OpenPanelHowToUse();
    void ClosePanelHowToUse();
    void OpenMarkerDownload();
    void CloseMarkerDownload();
};
