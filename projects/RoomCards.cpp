/*
 * Builds the cards for rooms, room designs and customer addresses and carries out what a tap on a
 * room or design does. A generator clones its prefab, a mapper writes the texts and, for rooms and
 * designs, binds the handlers, and the card is then hung under the generator's root object. The
 * handlers work on the Repository state: opening a room stores SelectedRoom and lists its designs,
 * and opening a design stores SelectedDesign and loads the designer scene. For the "User" type,
 * opening a room skips the design list and goes straight to the scene.
 */
#include "projects/RoomCards.h"

#include "app/CardSelector.h"
#include "app/ListWidgets.h"
#include "app/PanelHandler.h"
#include "app/Translation.h"
#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "catalog/MorvelaConfiguration.h"
#include "platform/assets/AssetCache.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/json/RecordJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "projects/HomeScreen.h"
#include "projects/PreProcessor.h"
#include "projects/Repository.h"
#include "platform/ui/ChildText.h"

using ZAV::Data::CustomerRoomDTO;
using ZAV::Data::RoomDesignDTO;
using ZAV::Integration::ZAVConnectionPool;

namespace {

// Gives null when the prefab is unset, so each caller tests the result before filling the card.
// Parenting is left to the generators, which do it after the mapper has run.
platform::GameObject* CloneCard(const platform::Ref<platform::GameObject>& prefab) {
    if (!prefab) return nullptr;
    platform::GameObject* card = platform::Instantiate(*prefab);
    home::StripClone(card);
    return card;
}

// Adds the tick of a card: "Checked" ticks and unticks it, hiding the open control
// while it is ticked.
void AddTick(platform::GameObject* card, const char* openChild, std::int32_t id) {
    auto* selector = card->AddComponent<CardSelector>();
    // Both sprites are read by fixed index, so the list needs at least five entries. With fewer,
    // the selector's sprite fields stay as they were created and the tick is still bound.
    if (ResourceReference* resources = ResourceReference::Find(); resources && resources->Sprites.size() > 4) {
        selector->Selected = resources->Sprites[4];
        selector->UnSelected = resources->Sprites[3];
    }
    platform::Transform* checked = card->transform()->Find("Checked");
    if (!checked) return;
    auto* button = checked->gameObject()->GetComponentInChildren<platform::Button>(true);
    if (!button) return;
    // The click handler outlives this call, so it holds Refs and tests them at click time instead
    // of keeping raw pointers. A card without the open child gives an empty openControl, and a
    // click then changes only the selector.
    platform::Ref<CardSelector> tick(selector);
    platform::Ref<platform::GameObject> checkedObject(checked->gameObject());
    platform::Transform* open = card->transform()->Find(openChild);
    platform::Ref<platform::GameObject> openControl(open ? open->gameObject() : nullptr);
    button->onClick.AddListener([tick, checkedObject, openControl, id] {
        if (!tick) return;
        tick->Checked = checkedObject;
        // CardId is written only when ticking and stays after unticking, so it means something
        // only while IsCardSelected is true.
        if (tick->IsCardSelected) {
            tick->IsCardSelected = false;
            if (openControl) openControl->SetActive(true);
        } else {
            if (openControl) openControl->SetActive(false);
            tick->IsCardSelected = true;
            tick->CardId = id;
        }
    });
}

// Runs the action on the press, not on the release. A trigger already on the child is reused, and
// a card without the named child stays unbound. The action is copied into the entry, so it must
// own or guard what it uses; both mappers test their card Ref first.
void OnPointerDown(platform::GameObject* card, const char* child, std::function<void()> action) {
    platform::Transform* t = card->transform()->Find(child);
    if (!t) return;
    auto* trigger = t->gameObject()->GetComponent<platform::EventTrigger>();
    if (!trigger) trigger = t->gameObject()->AddComponent<platform::EventTrigger>();
    trigger->AddEntry(platform::EventTriggerType::PointerDown, [action](platform::BaseEventData&) { action(); });
}

// Callers store the selection in the state first, because this ends by loading the designer scene.
// The scene is loaded even when there are no panels to close.
void CloseListsAndOpenDesigner() {
    if (PanelHandler* panels = home::Panels()) {
        panels->CloseProjectPanel();
        panels->CloseRoomsPanel();
        panels->CloseRoomDesignPanel();
        if (panels->MvlHomePanel) panels->MvlHomePanel->SetActive(true);
    }
    platform::Engine::Current().Scenes().LoadScene("Non_AR_Morvela");
}

void OpenRoom(const std::shared_ptr<CustomerRoomDTO>& room, platform::GameObject* card) {
    Repository* store = Repository::Find();
    PanelHandler* panels = home::Panels();
    if (!store) return;
    auto& state = store->State();
    // For this type only the id of the card's room is used: the room and its design are copied
    // from the selected project in state.Projects. If no project and room match, the selection
    // stays as it was and no scene is loaded.
    if (ZAVConnectionPool::UserType == "User") {
        if (!state.Projects || !state.SelectedProject) return;
        for (const auto& project : *state.Projects) {
            if (project.Id != state.SelectedProject->Id || !project.CustomerRooms) continue;
            for (const auto& r : *project.CustomerRooms) {
                if (r.Id != room->Id) continue;
                state.SelectedRoom = std::make_shared<CustomerRoomDTO>(r);
                // The first design wins: of designs 7, 9 and 12 it is 7. A room without designs
                // clears SelectedDesign, so that one chosen in another room is not carried into
                // the scene.
                state.SelectedDesign = r.RoomDesigns && !r.RoomDesigns->empty()
                                           ? std::make_shared<RoomDesignDTO>(r.RoomDesigns->front())
                                           : nullptr;
                state.ARMode = false;
                CloseListsAndOpenDesigner();
                return;
            }
        }
        return;
    }
    if (platform::GameObject* rooms = platform::GameObject::Find("RoomsPanel")) rooms->SetActive(false);
    if (panels) {
        panels->OpenRoomDesignPanel();
        panels->MakeRoomsUnselected();
    }
    if (platform::Transform* background = card->transform()->Find("BackGround")) home::Tint(background->gameObject());
    // The state gets its own copy, so later changes to SelectedRoom do not reach the record held
    // by the card's handler.
    state.SelectedRoom = std::make_shared<CustomerRoomDTO>(*room);
    home::SetTextOf("SelectedRoomName", room->Description.value_or(""));
    if (auto caption = ZAV::Mapper::CustomerRoomMapper::RoomTypeCaption(room->RoomTypeId))
        home::SetTextOf("SelectedRoomType", *caption);
    // From here on a missing design list and an empty one are the same: no design cards are added.
    const std::vector<RoomDesignDTO> designs = room->RoomDesigns.value_or(std::vector<RoomDesignDTO>());
    if (RoomDesignCardGenerator* generator = RoomDesignCardGenerator::Find()) generator->GenerateRoomDesignCards(designs);
    // The designs' packages go into the cache while the user chooses. The built-in
    // materials, the wall picture and group members are no packages.
    auto package = [](const std::optional<std::string>& code) {
        // rfind with position 0 tests only the start of the code: "NotDownloadable_3" gives 0 and
        // is refused, while "X_NotDownloadable" gives npos and passes. A missing code is refused
        // before it is dereferenced.
        return code && *code != "Yatak04" && *code != "FloorGrid" && *code != "WallTexture" &&
               code->rfind("NotDownloadable", 0) != 0;
    };
    // The PreProcessor is looked up on the Repository's own object. Without one the room still
    // opens, only without downloading ahead.
    if (auto* pre = store->GetComponent<PreProcessor>()) {
        for (const auto& design : designs) {
            if (design.CustomerRoomProducts)
                for (const auto& line : *design.CustomerRoomProducts)
                    if (package(line.ProductUrl)) pre->Download(line.ProductUrl, DownloadType::Object);
            if (design.FloorTextureCode && !design.FloorTextureCode->empty() && package(design.FloorTextureCode))
                pre->Download(design.FloorTextureCode, DownloadType::Texture);
            if (room->CustomerRoomWalls)
                for (const auto& wall : *room->CustomerRoomWalls)
                    if (package(wall.TextureCode)) pre->Download(wall.TextureCode, DownloadType::Texture);
        }
    }
    if (panels) {
        panels->ClearRoomsPanel();
        platform::GameObject* content = platform::GameObject::Find("DesignPanel/DesignListPanel/Content");
        if (content && panels->DesignPanelWarning) {
            // Children whose destruction was requested can still be listed, so they count as gone.
            // Two children both marked leave empty true and the warning shows; a single live card
            // turns it false. A list with no children also counts as empty.
            bool empty = true;
            for (const auto& child : content->children()) empty = empty && child->IsDestroyRequested();
            panels->DesignPanelWarning->SetActive(empty);
        }
    }
}

// A design with products is marked and stored with ARMode off. One without products, or with an
// empty list, first hides the AR panel, unselects the designs and unloads unused assets, and
// leaves ARMode as it is. Both ways end in the designer scene.
void OpenDesign(const std::shared_ptr<RoomDesignDTO>& design, platform::GameObject* card) {
    Repository* store = Repository::Find();
    PanelHandler* panels = home::Panels();
    if (!store) return;
    auto& state = store->State();
    if (design->CustomerRoomProducts && !design->CustomerRoomProducts->empty()) {
        home::Tint(card);
        state.SelectedDesign = std::make_shared<RoomDesignDTO>(*design);
        state.ARMode = false;
    } else {
        if (panels && panels->DesignPanelAR) panels->DesignPanelAR->SetActive(false);
        if (panels) panels->MakeDesignsUnselected();
        platform::AssetCache::Get().UnloadUnusedAssets();
        home::Tint(card);
        state.SelectedDesign = std::make_shared<RoomDesignDTO>(*design);
    }
    CloseListsAndOpenDesigner();
}

// A bubble sort that moves active objects to the front and keeps the order within both groups, as
// only an inactive and active neighbour pair is swapped. Off A, on B, off C, on D becomes B, A, D,
// C after the first pass and B, D, A, C after the second. Writing i + 1 < n instead of i < n - 1
// keeps an empty list from wrapping the unsigned size.
std::vector<platform::Transform*> ActiveFirst(std::vector<platform::Transform*> dizi) {
    const std::size_t n = dizi.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = 1; j < n - i; ++j)
            if (dizi[j]->gameObject()->activeSelf() && !dizi[j - 1]->gameObject()->activeSelf())
                std::swap(dizi[j - 1], dizi[j]);
    return dizi;
}

// Lays the owner's children out as rows, active ones first, and sizes the owner to the active
// rows. The count and the Refs live in the owner; activeCount must be 0 on entry.
void StackChildren(platform::Component& owner, std::vector<platform::Ref<platform::Transform>>& childs,
                   std::int32_t& activeCount, float rowHeight, float firstRow) {
    // The children are gathered before any of them moves, because SetSiblingIndex below changes
    // which child GetChild(i) returns.
    std::vector<platform::Transform*> list;
    for (int i = 0; i < owner.transform()->childCount(); ++i) {
        list.push_back(owner.transform()->GetChild(i));
        if (list.back()->gameObject()->activeSelf()) ++activeCount;
    }
    // With a row height of 25 and three active children out of four, the height is 75.
    platform::EnsureRectTransform(owner.gameObject())->SetSizeDelta({164, rowHeight * static_cast<float>(activeCount)});
    list = ActiveFirst(std::move(list));
    childs.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        childs.emplace_back(list[i]);
        list[i]->SetSiblingIndex(static_cast<int>(i));
        // With a row height of 25 and a first row at -35, the rows sit at -35, -60, -85 and so on.
        // Inactive children take the slots after the active ones, beyond the rows counted in the
        // height.
        platform::EnsureRectTransform(list[i]->gameObject())
            ->SetAnchoredPosition({0, firstRow - rowHeight * static_cast<float>(i)});
    }
    // The loop above only adds to the owner's count. Left at 3, the next call would reach 6 and
    // double the height.
    activeCount = 0;
}

}  // namespace

namespace ZAV::Mapper {

std::optional<std::string> CustomerRoomMapper::TurkishRoomTypeName(std::int32_t roomTypeId) {
    switch (roomTypeId) {
        case 1: return "Salon";
        case 2: return "Oturma Odasi";
        case 3: return "Çocuk Odasi";
        case 4: return "Yatak Odasi";
        case 5: return "Mutfak";
        default: return std::nullopt;
    }
}

std::optional<std::string> CustomerRoomMapper::RoomTypeCaption(std::int32_t roomTypeId) {
    Translation* translation = Translation::Find();
    if (!translation) return std::nullopt;
    const char* keyword = nullptr;
    switch (roomTypeId) {
        case 1: keyword = "tHall"; break;
        case 2: keyword = "tLivingRoom"; break;
        case 3: keyword = "tKidsRoom"; break;
        case 4: keyword = "tBedroom"; break;
        case 5: return "Mutfak";
        default: return std::nullopt;
    }
    // The keyword is set here, since type 5 and the unknown types have already returned.
    std::string text = translation->FindTranslationAndReturn(keyword);
    return text.empty() ? TurkishRoomTypeName(roomTypeId) : text;
}

// Fields not named here keep the defaults of a new record, and RespondJson becomes true whatever
// the source holds.
CustomerRoomDTO CustomerRoomMapper::MapToCustomerRoom(const CustomerRoomDTO& room) {
    CustomerRoomDTO copy;
    copy.Id = room.Id;
    copy.Description = room.Description;
    copy.RoomTypeId = room.RoomTypeId;
    copy.RoomDesigns = room.RoomDesigns;
    copy.CustomerRoomWalls = room.CustomerRoomWalls;
    copy.RespondJson = true;
    return copy;
}

// The press handler shares ownership of the room, so the record lives as long as the binding. The
// room type request started here only logs its reply; the caption below does not wait for it.
platform::Transform* CustomerRoomMapper::MapFromCustomerRoom(std::shared_ptr<CustomerRoomDTO> room,
                                                             platform::GameObject* card) {
    if (Repository* store = Repository::Find())
        if (auto* rooms = store->GetComponent<RoomRepository>()) rooms->GetRoomType();
    AddTick(card, "OpenRoom", room->Id);
    platform::Ref<platform::GameObject> self(card);
    OnPointerDown(card, "OpenRoom", [room, self] {
        if (self) OpenRoom(room, self.get());
    });
    // A type without a caption leaves the text that the prefab brought along.
    if (auto caption = RoomTypeCaption(room->RoomTypeId)) platform::SetChildText(card, "RoomAddressValue", *caption);
    platform::SetChildText(card, "RoomDescriptionValue", room->Description.value_or(""));
    return card->transform();
}

platform::Transform* CustomerRoomDesignMapper::MapFromCustomerRoomDesign(std::shared_ptr<RoomDesignDTO> design,
                                                                         platform::GameObject* card) {
    // The child names mislead here: the description goes into "DesignDescription 1" and the title
    // into "DesignDescription".
    platform::SetChildText(card, "DesignDescription 1", design->Description.value_or(""));
    platform::SetChildText(card, "DesignDescription", design->Title.value_or(""));
    AddTick(card, "OpenDesign", design->Id);
    platform::Ref<platform::GameObject> self(card);
    OnPointerDown(card, "OpenDesign", [design, self] {
        if (self) OpenDesign(design, self.get());
    });
    return card->transform();
}

RoomDesignDTO CustomerRoomDesignMapper::MapToCustomerRoomDesign(const platform::json::Value& design) {
    RoomDesignDTO record;
    record.RespondJson = true;
    // A missing key and a JSON null both give no value, so the optional fields stay unset instead
    // of holding an empty text.
    auto text = [&](std::string_view key) -> std::optional<std::string> {
        const platform::json::Value* v = design.Find(key);
        if (!v || v->GetType() == platform::json::Value::Type::Null) return std::nullopt;
        return ZAV::Integration::ReplyEnvelope::AsText(v);
    };
    if (auto id = home::ParseWholeNumber(text("Id").value_or(""))) record.Id = *id;
    if (auto id = home::ParseWholeNumber(text("ProjectId").value_or(""))) record.ProjectId = *id;
    record.Title = text("Title");
    record.Description = text("Description");
    // Anything but an array leaves the products unset, which OpenDesign treats like an empty list.
    if (const platform::json::Value* products = design.Find("CustomerRoomProducts"))
        if (products->GetType() == platform::json::Value::Type::Array)
            record.CustomerRoomProducts = platform::json::FromValue<std::vector<ZAV::Data::DesignObjectDTO>>(*products);
    if (auto created = text("CreateDate"))
        if (auto when = platform::DateTime::TryParseIso(*created)) record.ModifyDate = *when;
    // Turning the whole product list into text costs time, so it is done only when the performance
    // switch is off.
    if (!Assets::MorvelaConfiguration::INCREASE_PERFORMANCE && record.CustomerRoomProducts)
        platform::Log::Info(platform::json::ToText(*record.CustomerRoomProducts));
    return record;
}

// Missing texts are written as empty strings, so placeholder texts of the prefab do not stay on
// the card. The city appears as its numeric id.
platform::Transform* CustomerAddressMapper::MapFromCustomerRoom(const ZAV::Data::CustomerAddressDTO& address,
                                                                platform::GameObject* card) {
    platform::SetChildText(card, "AddressTitle", address.AddressTitle.value_or(""));
    platform::SetChildText(card, "AddressCity", std::to_string(address.CityId));
    platform::SetChildText(card, "Address1", address.Address1.value_or(""));
    platform::SetChildText(card, "Address2", address.Address2.value_or(""));
    platform::SetChildText(card, "AddressPhone", address.Phone.value_or(""));
    return card->transform();
}

ZAV::Data::CustomerAddressDTO CustomerAddressMapper::MapToCustomerAddress(const platform::json::Value& address) {
    ZAV::Data::CustomerAddressDTO record;
    auto text = [&](std::string_view key) -> std::optional<std::string> {
        const platform::json::Value* v = address.Find(key);
        if (!v || v->GetType() == platform::json::Value::Type::Null) return std::nullopt;
        return ZAV::Integration::ReplyEnvelope::AsText(v);
    };
    if (auto id = home::ParseWholeNumber(text("Id").value_or(""))) record.Id = *id;
    record.Address1 = text("Address1");
    record.Address2 = text("Address2");
    record.Phone = text("Phone");
    // A missing, empty or unparsable county keeps the record's default id.
    if (auto county = text("CityCountyId"); county && !county->empty())
        if (auto id = home::ParseWholeNumber(*county)) record.CityCountyId = *id;
    return record;
}

}  // namespace ZAV::Mapper

RoomCardGenerator* RoomCardGenerator::Find() {
    platform::GameObject* g = platform::GameObject::Find("RoomsPanel");
    return g ? g->GetComponent<RoomCardGenerator>() : nullptr;
}

// The card gets its own shared copy of the room, because its handlers run long after the caller's
// list may be gone.
platform::GameObject* RoomCardGenerator::Build(const CustomerRoomDTO& room) {
    platform::GameObject* card = CloneCard(RoomCardPrefab);
    if (!card) return nullptr;
    ZAV::Mapper::CustomerRoomMapper::MapFromCustomerRoom(std::make_shared<CustomerRoomDTO>(room), card);
    if (rootTransformForDetach) card->transform()->SetParent(rootTransformForDetach->transform(), false);
    return card;
}

void RoomCardGenerator::GenerateRoomCards(const std::vector<CustomerRoomDTO>& rooms) {
    for (const auto& room : rooms) Build(room);
}

void RoomCardGenerator::AddRoomCard(const CustomerRoomDTO& room) {
    platform::GameObject* card = Build(room);
    if (!card) return;
    // Replaces the translated caption that Build has just written. For a type outside 1 to 5 there
    // is no fixed name, and Build's text stays.
    if (auto name = ZAV::Mapper::CustomerRoomMapper::TurkishRoomTypeName(room.RoomTypeId))
        platform::SetChildText(card, "RoomAddressValue", *name);
    platform::SetChildText(card, "RoomDescriptionValue", room.Description.value_or(""));
}

// Each child, active or not, takes a slot of 160 in sibling order: the first three sit at 0, -160
// and -320. The width is kept.
void RoomCardGenerator::ResizeIt() {
    for (int i = 0; i < transform()->childCount(); ++i) {
        auto* rect = platform::EnsureRectTransform(transform()->GetChild(i)->gameObject());
        rect->SetSizeDelta({rect->sizeDelta().x, 160});
        rect->SetAnchoredPosition({0, -160.f * static_cast<float>(i)});
    }
}

std::vector<platform::Transform*> RoomCardGenerator::bubble_sort(std::vector<platform::Transform*> dizi) {
    return ActiveFirst(std::move(dizi));
}

RoomDesignCardGenerator* RoomDesignCardGenerator::Find() {
    platform::GameObject* g = platform::GameObject::Find("DesignPanel");
    return g ? g->GetComponent<RoomDesignCardGenerator>() : nullptr;
}

// Acts on the first enable of this component only. The flag is set even when bottomSag is missing,
// so later enables do nothing in that case too.
void RoomDesignCardGenerator::OnEnable() {
    if (shownOnce_) return;
    shownOnce_ = true;
    if (bottomSag) bottomSag->SetActive(true);
}

// Only adds cards; those of a room opened before must be cleared elsewhere.
void RoomDesignCardGenerator::GenerateRoomDesignCards(const std::vector<RoomDesignDTO>& designs) {
    for (const auto& design : designs) AddDesignCard(design);
}

void RoomDesignCardGenerator::AddDesignCard(const RoomDesignDTO& design) {
    platform::GameObject* card = CloneCard(RoomDesignCardPrefab);
    if (!card) return;
    ZAV::Mapper::CustomerRoomDesignMapper::MapFromCustomerRoomDesign(std::make_shared<RoomDesignDTO>(design), card);
    if (rootTransformForDetach) card->transform()->SetParent(rootTransformForDetach->transform(), false);
}

// Rows of 25, the first at -35; two active cards give a height of 50.
void RoomDesignCardGenerator::ResizeIt() { StackChildren(*this, childs, activeItemCountInContent, 25, -35); }

std::vector<platform::Transform*> RoomDesignCardGenerator::bubble_sort(std::vector<platform::Transform*> dizi) {
    return ActiveFirst(std::move(dizi));
}

void AddressCardGenerator::GenerateAddressCard(const ZAV::Data::CustomerAddressDTO& address) {
    platform::GameObject* card = CloneCard(AddressCardPrefab);
    if (!card) return;
    ZAV::Mapper::CustomerAddressMapper::MapFromCustomerRoom(address, card);
    if (rootTransformForDetach) card->transform()->SetParent(rootTransformForDetach->transform(), true);
    // Position and scale are set after parenting, so they hold whatever SetParent did to the
    // card's placement.
    if (auto* rect = platform::EnsureRectTransform(card)) rect->SetAnchoredPosition({0, 63});
    card->transform()->SetLocalScale({0.9f, 1, 1});
}

// Rows of 40, the first at -20, so the second sits at -60.
void AddressCardGenerator::ResizeIt() { StackChildren(*this, childs, activeItemCountInContent, 40, -20); }

std::vector<platform::Transform*> AddressCardGenerator::bubble_sort(std::vector<platform::Transform*> dizi) {
    return ActiveFirst(std::move(dizi));
}
