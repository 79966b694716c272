#pragma once
// The cards of the project list and of the all-projects table, and the records they show.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backend/records/IntegrationRecords.h"
#include "backend/records/ProjectRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace ZAV::Mapper {

class ProjectDetailCardMapper {
public:
    // A list record from a summary: the id read as a whole number (nullopt when it is
    // none), the creation time as the device culture's general date and time.
    static std::optional<ZAV::Data::ProjectDTO> MapToProjectDetailDTO(
        const Assets::HOQIntegration::DataModel::ProjectSummary& projectSummary);
    // An all-projects record from a project and its summary (absent: no summary fields).
    static Assets::HOQIntegration::DataModel::ProjectSummaryDTO MapToProjectDetailDTO(
        const ZAV::Data::Project& project, const Assets::HOQIntegration::DataModel::ProjectSummary* projectSummary);
    // Writes the card's texts and binds its detail button to opening the project.
    static platform::Transform* MapToProjectDetailCard(
        std::shared_ptr<Assets::HOQIntegration::DataModel::ProjectSummaryDTO> projectDto,
        platform::GameObject* projectCard);
};

class ProjectCardMapper {
public:
    // Writes the card's texts (store admins see their own projects in red), binds its
    // open control and adds its tick.
    static platform::Transform* MapToProjectCard(std::shared_ptr<ZAV::Data::ProjectDTO> projectDto,
                                                 platform::GameObject* projectCard,
                                                 const Assets::HOQIntegration::DataModel::ProjectSummary* summary);
    static ZAV::Data::ProjectDTO MapToProjectDTO(const ZAV::Data::Project& project,
                                                 const Assets::HOQIntegration::DataModel::ProjectSummary* summary);
};

}  // namespace ZAV::Mapper

// On "ProjectsPanel": the project cards, newest first.
class ProjectCardGenerator : public platform::Component {
    PLATFORM_COMPONENT(ProjectCardGenerator)
public:
    platform::Ref<platform::GameObject> ProjectCardPrefab;
    platform::Ref<platform::GameObject> rootTransformForDetach;
    std::vector<platform::Ref<platform::Transform>> childs;
    std::int32_t activeItemCountInContent = 0;

    platform::Routine<> GenerateProjectCards(std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>> list);
    void AddProjectCard(const ZAV::Data::Project& project);
    // Active cards before inactive ones, each group in its order.
    static std::vector<platform::Transform*> bubble_sort(std::vector<platform::Transform*> dizi);
    // Children of this object 400 high at (0, -180 i).
    void ResizeIt();

    // The generator on the object "ProjectsPanel", or null.
    static ProjectCardGenerator* Find();
};

// On "AllProjectsPanel": the all-projects cards, newest first.
class ProjectDetailCardGenerator : public platform::Component {
    PLATFORM_COMPONENT(ProjectDetailCardGenerator)
public:
    platform::Ref<platform::GameObject> ProjectDetailCardPrefab;
    platform::Ref<platform::GameObject> rootTransformForDetach;

    void GenerateProjectCards(std::vector<std::shared_ptr<Assets::HOQIntegration::DataModel::ProjectSummaryDTO>> list);
};
