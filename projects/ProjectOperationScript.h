#pragma once
// Opening a project from its card, on "LoginPanel": the project's detail and its
// customer address are fetched, then the project with its first room and design becomes
// the selection at once and the rooms panel shows the project's rooms. Nothing of the
// selection changes when a step fails.
#include <cstdint>
#include <memory>
#include <string>

#include "backend/records/ProjectRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

class ProjectOperationScript : public platform::Component {
    PLATFORM_COMPONENT(ProjectOperationScript)
public:
    // Shown while a project opens; its child "ProjectLoadingText" says how it goes.
    platform::Ref<platform::GameObject> ProjectLoadingPanel;
    // The store object, looked up again when it is missing.
    platform::Ref<platform::GameObject> Repository;

    // Shows the loading text and opens the project 0.1 s later.
    void OpenProjectDelay(platform::GameObject* projectCard, std::shared_ptr<ZAV::Data::ProjectDTO> projectDto);
    platform::Routine<> OpenProject(platform::Ref<platform::GameObject> projectCard,
                                    std::shared_ptr<ZAV::Data::ProjectDTO> projectDto);

    void Start() override;

private:
    platform::Routine<> DelayThenOpen(platform::Ref<platform::GameObject> projectCard,
                                      std::shared_ptr<ZAV::Data::ProjectDTO> projectDto);
    // The address step; false (after telling why) when the opening must stop.
    // The staff form stops at a failed request; an end user's opening goes on.
    platform::Routine<bool> GetSelectedProjectAddress(std::int32_t customerAddressId);
    platform::Routine<bool> GetSelectedProjectAddressUser(std::int32_t customerAddressId);
    platform::Routine<> ShowFailure();
    void SetLoadingText(const std::string& turkish, const std::string& english);
};
