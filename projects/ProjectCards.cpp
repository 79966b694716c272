/*
 * Turns project records into cards that open their project. The mappers copy fields between
 * summary, project and card records, write a card's texts and bind its controls. The two
 * generators sort a list newest first, clone a prefab for a record, let a mapper fill the clone
 * and then hang it under their root object. A press on a card leads through OpeningScript to
 * ProjectOperationScript, which fetches the project and makes it the selection. Listeners share
 * their record by shared_ptr but hold game objects through Ref and test them first, because a card
 * can be gone by the time it is pressed.
 */
#include "projects/ProjectCards.h"

#include <algorithm>

#include "app/CardSelector.h"
#include "app/ListWidgets.h"
#include "app/PanelHandler.h"
#include "backend/ZAVConnectionPool.h"
#include "platform/assets/AssetCache.h"
#include "platform/culture/CultureValues.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "projects/HomeScreen.h"
#include "projects/ProjectOperationScript.h"
#include "projects/ProjectOperations.h"
#include "projects/RoomCards.h"
#include "platform/ui/ChildText.h"

using Assets::HOQIntegration::DataModel::ProjectSummary;
using Assets::HOQIntegration::DataModel::ProjectSummaryDTO;
using ZAV::Data::ProjectDTO;
using ZAV::Integration::ZAVConnectionPool;

namespace {

// Looked up at the moment of the press rather than when the card is made. Null when the panel is
// not found or lacks the component, and both listeners then do nothing more.
ProjectOperationScript* OpeningScript() {
    platform::GameObject* panel = platform::GameObject::Find("LoginPanel");
    return panel ? panel->GetComponent<ProjectOperationScript>() : nullptr;
}

// Ticks of a creation time read back from its text; lowest when it cannot be read.
std::int64_t CreateTicks(const ProjectDTO& record) {
    // The text was written by MapToProjectDetailDTO with the same "G" format and the current
    // culture, so the format must be changed in both places together.
    if (record.CreateDate)
        if (auto t = platform::ParseDateTimeExact(platform::Culture::Current(), *record.CreateDate, "G"))
            return t->Ticks();
    // Records from MapToProjectDTO carry no CreateDate and all land here. They tie at -1, and the
    // stable sort then leaves them in the order of the reply.
    return -1;
}

// Null when no prefab is set; the generators then stop, since the next record would fare no
// better. The clone has no parent yet: PlaceUnder gives it one after its texts are written.
platform::GameObject* CloneCard(const platform::Ref<platform::GameObject>& prefab) {
    if (!prefab) return nullptr;
    platform::GameObject* card = platform::Instantiate(*prefab);
    home::StripClone(card);
    return card;
}

void PlaceUnder(platform::GameObject* card, const platform::Ref<platform::GameObject>& root) {
    if (root) card->transform()->SetParent(root->transform(), false);
}

}  // namespace

namespace ZAV::Mapper {

// The id decides whether there is a record at all. ListRecordsOverFrames gives up the whole list
// on the first nullopt, so a single bad id keeps the old cards on screen.
std::optional<ProjectDTO> ProjectDetailCardMapper::MapToProjectDetailDTO(const ProjectSummary& projectSummary) {
    auto id = home::ParseWholeNumber(projectSummary.Id.value_or(""));
    if (!id) return std::nullopt;
    ProjectDTO record;
    record.Id = *id;
    record.ProjectCode = projectSummary.ProjectCode;
    record.ProjectName = projectSummary.ProjectName;
    record.CustomerId = projectSummary.CustomerId;
    record.CustomerName = projectSummary.CustomerName;
    record.ProjectOwner = projectSummary.ProjectOwner;
    record.CustomerPhone = projectSummary.CustomerPhone;
    record.CustomerMail = projectSummary.CustomerMail;
    record.CreatorId = projectSummary.CreatorId;
    // The summary holds the owner type as a number and the list record as text: 0 becomes "0".
    record.ProjectOwnerType = std::to_string(projectSummary.ProjectOwnerType);
    record.CreateDate = platform::FormatDateTime(platform::Culture::Current(), projectSummary.CreateDate, "G");
    // An empty list, not an absent one. The rooms come later, when OpenProject writes the fetched
    // ones into the record.
    record.CustomerRooms = std::vector<ZAV::Data::CustomerRoomDTO>();
    return record;
}

// Ids, code, name, description and status come from the project; customer and owner names, contact
// data and the creation time come only from the summary. Without one, CreateDate keeps its
// default, and the newest-first sort of the detail cards works with that value.
ProjectSummaryDTO ProjectDetailCardMapper::MapToProjectDetailDTO(const ZAV::Data::Project& project,
                                                                 const ProjectSummary* projectSummary) {
    ProjectSummaryDTO record;
    record.Id = project.Id;
    record.ProjectCode = project.ProjectCode;
    record.ProjectName = project.ProjectName;
    record.ProjectDescription = project.ProjectDescription;
    record.ProjectStatusId = project.ProjectStatusId;
    record.CustomerId = project.CustomerId;
    record.CustomerAddressId = project.CustomerAddressId;
    if (projectSummary) {
        record.CustomerName = projectSummary->CustomerName;
        record.ProjectOwner = projectSummary->ProjectOwner;
        record.ProjectOwnerType = projectSummary->ProjectOwnerType;
        record.CustomerPhone = projectSummary->CustomerPhone;
        record.CustomerMail = projectSummary->CustomerMail;
        record.CreateDate = projectSummary->CreateDate;
    }
    record.CustomerRooms = std::vector<ZAV::Data::CustomerRoomDTO>();
    return record;
}

platform::Transform* ProjectDetailCardMapper::MapToProjectDetailCard(std::shared_ptr<ProjectSummaryDTO> projectDto,
                                                                     platform::GameObject* projectCard) {
    const auto& r = *projectDto;
    platform::SetChildText(projectCard, "ProjectName", WithoutProjectPrefix(r.ProjectName.value_or("")));
    platform::SetChildText(projectCard, "ProjectOwner", r.ProjectOwner.value_or(""));
    // Only 0 is shown as "Yetkili"; 1, 2 or another number gives "Müşteri".
    platform::SetChildText(projectCard, "ProjectOwnerType", r.ProjectOwnerType == 0 ? "Yetkili" : "Müşteri");
    platform::SetChildText(projectCard, "ProjectCustomerName", r.CustomerName.value_or(""));
    platform::SetChildText(projectCard, "ProjectCustomerPhone", r.CustomerPhone.value_or(""));
    platform::SetChildText(projectCard, "ProjectCustomerMail", r.CustomerMail.value_or(""));
    platform::SetChildText(projectCard, "ProjectCreateDate",
                       platform::FormatDateTime(platform::Culture::Current(), r.CreateDate, "d"));

    platform::Transform* detail = projectCard->transform()->Find("ProjectDetailButton");
    auto* button = detail ? detail->gameObject()->GetComponentInChildren<platform::Button>(true) : nullptr;
    // A card without the button still has its texts; it just cannot open the project.
    if (!button) return projectCard->transform();
    // The opening reads the list record's fields; the card's own customer name is the one to show.
    auto record = std::make_shared<ProjectDTO>();
    // OpenProject sends Id to the backend and copies CustomerId and both names into the selection.
    // CustomerAddressId is replaced there by the one from the fetched detail.
    record->Id = r.Id;
    record->CustomerId = r.CustomerId;
    record->CustomerAddressId = r.CustomerAddressId;
    record->CustomerName = r.CustomerName;
    record->ProjectName = r.ProjectName;
    platform::Ref<platform::GameObject> card(projectCard);
    button->onClick.AddListener([card, record] {
        if (!card) return;
        // OpenProject tints the card as well, but only after the 0.1 s delay; tinting here answers
        // the press at once.
        home::Tint(card.get());
        if (PanelHandler* panels = home::Panels()) panels->MakeProjectsUnselected();
        // The opening makes the project the selection once every step has succeeded.
        if (ProjectOperationScript* script = OpeningScript()) script->OpenProjectDelay(card.get(), record);
    });
    return projectCard->transform();
}

platform::Transform* ProjectCardMapper::MapToProjectCard(std::shared_ptr<ProjectDTO> projectDto,
                                                         platform::GameObject* projectCard,
                                                         const ProjectSummary* summary) {
    const ProjectDTO& r = *projectDto;
    // A substring test, so a role such as "Regional Store Admin" counts too. The comparison is
    // case-sensitive.
    bool storeAdmin = std::any_of(ZAVConnectionPool::Roles.begin(), ZAVConnectionPool::Roles.end(),
                                  [](const std::string& role) { return role.find("Store Admin") != std::string::npos; });
    // A record without a CreatorId is never marked, even for a store admin.
    if (storeAdmin && r.CreatorId && *r.CreatorId == ZAVConnectionPool::UserID)
        for (const char* child : {"ProjectCustomerValue", "ProjectNameValue", "ProjectOwnerValue"})
            if (platform::Text* text = platform::ChildText(projectCard, child)) text->color = platform::Color(1, 0, 0, 1);

    // The customer line falls back to the description when the name is absent or empty.
    const std::string customer = r.CustomerName.value_or("");
    platform::SetChildText(projectCard, "ProjectCustomerValue",
                       customer.empty() ? r.ProjectDescription.value_or("") : customer);
    platform::SetChildText(projectCard, "ProjectNameValue", WithoutProjectPrefix(r.ProjectName.value_or("")));
    // List records carry the owner's name, not a store name.
    std::string owner = summary ? summary->ProjectOwner.value_or("") : r.StoreName.value_or("");
    // Without a summary the order is store name, then owner. A record from MapToProjectDetailDTO
    // has no StoreName, so its ProjectOwner is shown; one from MapToProjectDTO shows the fixed
    // "Mağaza". With a summary only its owner is used, even when that is empty.
    if (!summary && owner.empty()) owner = r.ProjectOwner.value_or("");
    platform::SetChildText(projectCard, "ProjectOwnerValue", owner);

    platform::Ref<platform::GameObject> card(projectCard);
    platform::Transform* open = projectCard->transform()->Find("OpenProject");
    if (open) {
        auto* trigger = open->gameObject()->GetComponent<platform::EventTrigger>();
        // The prefab may come without a trigger; one is added so that the entry below always has a
        // place to go.
        if (!trigger) trigger = open->gameObject()->AddComponent<platform::EventTrigger>();
        // The listener keeps the record itself, not a copy. Rooms and address that OpenProject
        // writes into it are therefore still there when the same card is pressed again.
        trigger->AddEntry(platform::EventTriggerType::PointerDown, [card, projectDto](platform::BaseEventData&) {
            if (!card) return;
            if (ProjectOperationScript* script = OpeningScript()) script->OpenProjectDelay(card.get(), projectDto);
        });
    }

    auto* selector = projectCard->AddComponent<CardSelector>();
    // Sprites 3 and 4 are used as a pair, so the list needs at least five entries. With four,
    // index 3 would exist but 4 would not, and neither is set.
    if (ResourceReference* resources = ResourceReference::Find(); resources && resources->Sprites.size() > 4) {
        selector->Selected = resources->Sprites[4];
        selector->UnSelected = resources->Sprites[3];
    }
    platform::Transform* checked = projectCard->transform()->Find("Checked");
    if (checked) {
        selector->Checked = checked->gameObject();
        if (auto* button = checked->gameObject()->GetComponentInChildren<platform::Button>(true)) {
            platform::Ref<CardSelector> tick(selector);
            // Empty when the card has no "OpenProject" child; the tick then works without hiding
            // anything.
            platform::Ref<platform::GameObject> openControl(open ? open->gameObject() : nullptr);
            const std::int32_t id = r.Id;
            // Each press flips the tick. CardId is written only on ticking and keeps its value
            // after unticking, so read it together with IsCardSelected: card 7 ticked and unticked
            // still holds 7.
            button->onClick.AddListener([tick, openControl, id] {
                if (!tick) return;
                if (tick->IsCardSelected) {
                    tick->IsCardSelected = false;
                    if (openControl) openControl->SetActive(true);
                } else {
                    // A ticked card cannot be opened.
                    if (openControl) openControl->SetActive(false);
                    tick->IsCardSelected = true;
                    tick->CardId = id;
                }
            });
        }
    }
    return projectCard->transform();
}

// Works with or without a summary. Without one the customer name is the project code, and
// MapToProjectCard turns to the description only when that code is empty.
ProjectDTO ProjectCardMapper::MapToProjectDTO(const ZAV::Data::Project& project, const ProjectSummary* summary) {
    ProjectDTO record;
    record.CustomerId = project.CustomerId;
    record.ProjectName = project.ProjectName;
    record.CustomerAddressId = project.CustomerAddressId;
    record.Id = project.Id;
    record.ProjectDescription = project.ProjectDescription;
    record.ProjectCode = project.ProjectCode;
    record.ProjectStatusId = project.ProjectStatusId;
    record.CustomerName = summary ? summary->CustomerName : project.ProjectCode;
    record.StoreName = "Mağaza";
    record.ProjectStatusDescription = "Aktif";
    record.Date = "-";
    // The address record exists only when a summary supplies mail and phone. Readers must expect
    // CustomerAddress to be null otherwise.
    if (summary) {
        auto address = std::make_shared<ZAV::Data::CustomerAddressDTO>();
        address->Email = summary->CustomerMail;
        address->Phone = summary->CustomerPhone;
        record.CustomerAddress = address;
    }
    // The list is set even when the project has no rooms, so a record from here holds an empty
    // list rather than none.
    std::vector<ZAV::Data::CustomerRoomDTO> rooms;
    if (project.CustomerRooms)
        for (const auto& room : *project.CustomerRooms) rooms.push_back(CustomerRoomMapper::MapToCustomerRoom(room));
    record.CustomerRooms = std::move(rooms);
    return record;
}

}  // namespace ZAV::Mapper

// Objects of that name without the component are passed over, and the first one that has it wins.
ProjectCardGenerator* ProjectCardGenerator::Find() {
    // The all-projects table has an inner object of the same name.
    for (platform::GameObject* g : platform::GameObject::FindAllNamed("ProjectsPanel", false))
        if (auto* generator = g->GetComponent<ProjectCardGenerator>()) return generator;
    return nullptr;
}

platform::Routine<> ProjectCardGenerator::GenerateProjectCards(std::vector<std::shared_ptr<ProjectDTO>> list) {
    // The ticks are worked out once per record and carried along in a pair; reading them inside
    // the comparison would parse the same dates again and again during the sort.
    std::vector<std::pair<std::int64_t, std::shared_ptr<ProjectDTO>>> ordered;
    for (auto& record : list) ordered.emplace_back(CreateTicks(*record), record);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // A long list is laid out a batch of cards a frame, so the screen keeps moving.
    constexpr std::size_t kCardsPerFrame = 256;
    std::size_t made = 0;
    platform::Ref<ProjectCardGenerator> self(this);
    for (auto& [ticks, record] : ordered) {
        // The pause falls before cards 257, 513 and so on: 600 records go in batches of 256, 256
        // and 88. The test on made > 0 avoids a pause before the first card.
        if (made > 0 && made % kCardsPerFrame == 0) {
            co_await platform::WaitForNextFrame{};
            // The generator can be destroyed while the routine waits. Its members, such as the
            // prefab used below, must not be touched before this test.
            if (!self) co_return;
        }
        platform::GameObject* card = CloneCard(ProjectCardPrefab);
        if (!card) break;
        ZAV::Mapper::ProjectCardMapper::MapToProjectCard(record, card, nullptr);
        PlaceUnder(card, rootTransformForDetach);
        ++made;
    }
    list.clear();
    platform::AssetCache::CollectGarbage();
    co_await platform::WaitForNextFrame{};
}

// Makes one card without sorting those already there. No customer or store name is set, so the
// card shows the description as customer and an empty owner line.
void ProjectCardGenerator::AddProjectCard(const ZAV::Data::Project& project) {
    auto record = std::make_shared<ProjectDTO>();
    record->CustomerAddressId = project.CustomerAddressId;
    record->CustomerId = project.CustomerId;
    record->ProjectDescription = project.ProjectDescription;
    record->ProjectName = project.ProjectName;
    record->ProjectStatusId = project.ProjectStatusId;
    record->ProjectCode = project.ProjectDescription;
    platform::GameObject* card = CloneCard(ProjectCardPrefab);
    if (!card) return;
    ZAV::Mapper::ProjectCardMapper::MapToProjectCard(record, card, nullptr);
    PlaceUnder(card, rootTransformForDetach);
}

// Swaps a neighbour pair only when an inactive entry stands before an active one, which keeps
// equal entries in order. With A off, B on, C off, D on, the first pass gives B A D C and the
// second B D A C. The outer test is written i + 1 < n because n - 1 would wrap around for an empty
// list. The pass count grows with the length, so the work is quadratic.
std::vector<platform::Transform*> ProjectCardGenerator::bubble_sort(std::vector<platform::Transform*> dizi) {
    const std::size_t n = dizi.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = 1; j < n - i; ++j)
            if (dizi[j]->gameObject()->activeSelf() && !dizi[j - 1]->gameObject()->activeSelf())
                std::swap(dizi[j - 1], dizi[j]);
    return dizi;
}

void ProjectCardGenerator::ResizeIt() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        auto* rect = platform::EnsureRectTransform(transform()->GetChild(i)->gameObject());
        // Only the width is kept. Inactive children are counted too: the first three sit at y = 0,
        // -180 and -360.
        rect->SetSizeDelta({rect->sizeDelta().x, 400});
        rect->SetAnchoredPosition({0, -180.f * static_cast<float>(i)});
    }
}

// Compares real time values, so no date text is parsed here. Unlike the other generator it makes
// its cards within one call, without pausing between frames.
void ProjectDetailCardGenerator::GenerateProjectCards(std::vector<std::shared_ptr<ProjectSummaryDTO>> list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->CreateDate > b->CreateDate; });
    for (auto& record : list) {
        platform::GameObject* card = CloneCard(ProjectDetailCardPrefab);
        if (!card) break;
        ZAV::Mapper::ProjectDetailCardMapper::MapToProjectDetailCard(record, card);
        PlaceUnder(card, rootTransformForDetach);
    }
}
