#pragma once
// The project, customer and account requests of the home screen: the project list and
// the all-projects table, the password reset, and creating a customer with a project.
// The routines run on whichever component starts them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/records/IntegrationRecords.h"
#include "backend/records/PeopleRecords.h"
#include "backend/records/ProjectRecords.h"
#include "platform/core/Routine.h"

class ProjectOperations {
public:
    // The text of the last successful project-list reply, for the all-projects table.
    // Forgotten at logout and at every login, so no account sees another's projects.
    static inline std::optional<std::string> ProjectList;

    // Loads "/api/Projects/ListSummary" into the store's project list and the project cards.
    static platform::Routine<> GetProjects();
    // Builds the project cards on "ProjectsPanel".
    static void GenerateProjectUIElement(std::vector<std::shared_ptr<ZAV::Data::ProjectDTO>> list);
    // Fills the all-projects table, from the kept list reply when there is one.
    static platform::Routine<> GetAllDetailProjects();
    static void GenerateProjectDetailUIElement(
        std::vector<std::shared_ptr<Assets::HOQIntegration::DataModel::ProjectSummaryDTO>> list);

    // Asks the backend to reset the password of the account with that address; sent once
    // more when the first attempt fails.
    static platform::Routine<> ForgetPassword(std::string email);

    // The quick project of the new-project form: a new customer and its project in one
    // request (staff input checked first).
    static platform::Routine<> AddQuickProject();
    // An address of the signed-in user, or a project of theirs, alone. No control sends
    // them: the project would be tied to a fixed address record.
    static platform::Routine<> CreateCustomerAddress();
    static platform::Routine<> CreateProject();
    // The address, then a project on that address, then the project list again.
    static platform::Routine<> CreateCustomerAddressThenProject();

    // Customer and project reads that no screen uses.
    static platform::Routine<> GetCustomers();
    static platform::Routine<std::shared_ptr<ZAV::Data::Customer>> GetCustomerByCustomerID(std::string id);
    static platform::Routine<std::shared_ptr<ZAV::Data::Project>> GetByProjectID(std::int32_t id);

    // The form's checks: "0" and ten digits; word characters, dots and hyphens, "@", one
    // label, then endings of two or three word characters.
    static bool IsValidPhone(std::string_view phone);
    static bool IsValidMail(std::string_view mail);
};

// Every occurrence of "Quarlin_" removed, as every screen shows project names.
std::string WithoutProjectPrefix(std::string_view name);
