#pragma once
// The selection store: the one persistent object "Repository", made by the login scene
// and kept across scene loads until the home screen's logout. Its operation components
// (RoomRepository, WallRepository, MorvelaObjectRepository, RoomDesignRepository, added
// in that order) all work on one RepositoryState, so whichever of them a caller finds
// (a lookup of Repository returns the RoomRepository) reads and writes the same values.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/ProductRecords.h"
#include "backend/records/ProjectRecords.h"
#include "backend/records/RoomRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "platform/web/WebRequest.h"

class AppBuilder;
class Appartment;
using CornerList = std::vector<platform::Vector3>;
class MorvelaTreeNode;
namespace Assets::HOQIntegration::DataModel {
class Scene;
}

struct RepositoryState {
    RepositoryState();

    // The design screen's new-room panel.
    platform::Ref<platform::GameObject> RoomCreatePanel;
    // The store object itself.
    platform::Ref<platform::GameObject> RepositoryObject;
    // File path of the background picture picked in the design screen.
    std::string ImagePath;
    // Begins the package name of a member of a grouped product.
    std::string GroupedObjectURL = "NotDownloadable";
    bool ARMode = false;
    // The saved proposal the offer screen opens when Proposal is set.
    std::int32_t ProposalID = 0;
    bool Proposal = false;
    // The design screen's progress panel and its text.
    platform::Ref<platform::GameObject> UploadPanel;
    platform::Ref<platform::Text> UploadMessage;
    // The backend's anonymous customer (a GUID), from the configuration until the offer
    // screen learns the real one.
    std::string Anonymous;
    // Absent: no list loaded.
    std::optional<std::vector<ZAV::Data::ProjectDTO>> Projects;
    std::shared_ptr<ZAV::Data::ProjectVM> SelectedProject;
    std::shared_ptr<ZAV::Data::CustomerRoomDTO> SelectedRoom;
    std::shared_ptr<ZAV::Data::RoomDesignDTO> SelectedDesign;
    // Working in a project.
    bool Project = true;
    // The signed-in account is an end-user account.
    bool User = false;
    bool Rectengular = false;
    bool LRoom = false;
    bool ShowCase = false;
    // The showcase being opened or built; set with ShowCase.
    std::shared_ptr<Assets::HOQIntegration::DataModel::Scene> SelectedScene;
    std::shared_ptr<platform::Material> WallMaterial;
    // Quick decoration without a project.
    bool SkipScene = false;
    // The catalog trees of textures, objects and other objects, made by the catalog
    // start-up and shared by reference with the design screen's catalog panel.
    std::shared_ptr<MorvelaTreeNode> MorvelaTextureLibraryTree;
    std::shared_ptr<MorvelaTreeNode> MorvelaObjectLibraryTree;
    std::shared_ptr<MorvelaTreeNode> MorvelaOtherObjectLibraryTree;
    // Item card templates whose category was not found.
    std::vector<platform::Ref<platform::GameObject>> MorvelaLibraryTreeOrphan;
    bool KatalogDownloadIsFinished = false;
    // The wall step and the design step of the running save succeeded.
    bool SavingWalls = false;
    bool SavingDesign = false;

    // The design screen's sketch editor, linked once per design-scene start.
    platform::Ref<::AppBuilder> AppBuilder;

    // The persistent login-scene canvas; behind Repository::RepoCanvas().
    platform::Ref<platform::GameObject> canvas;
    bool started = false;

    // Forgets what belongs to the signed-in account: the project list, the selection,
    // the end-user flag, the picked picture and the wall material.
    void ClearSession();
};

class Repository : public platform::Component {
public:
    // The store every Part works on: the Repository on the object "Repository", or null.
    static Repository* Find();

    // The shared state; made by the first store component of the object and taken over
    // by those added after it.
    RepositoryState& State();

    // The store's canvas: the kept one, else the scene object "RepoCanvas", remembered.
    platform::GameObject* RepoCanvas();
    void SetRepoCanvas(platform::GameObject* canvas) { State().canvas = canvas; }

    // The store's catalog start-up (the catalog library's), run once per store when it
    // starts.
    void DownloadCategories();

    // The room shell of the linked sketch editor, or null.
    Appartment* Apartment();
    // The design load as far as the room goes: 3D mode, the height of the first wall
    // (2.8 m when it has none), the outline rebuilt from the selected room.
    platform::Routine<> LoadProject();
    // The design save: the walls, then the design (saveAndClose: then leave the screen).
    void SaveRoom(bool saveAndClose);
    platform::Routine<> SaveRoomRoutine(bool saveAndClose);
    // Completed by the design-save and showcase flows.
    void SpecialSave() {}
    void SaveRoomAsShowCase() {}

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    Repository() = default;
    Repository(const Repository& other);

private:
    // The store-wide work (start-up, the after-load steps) runs on one component only.
    bool IsPrimary() const;
    void OnSceneLoaded(int buildIndex, const std::string& name);
    // The design-scene part of the after-load step: links and save buttons.
    void WireDesignScene();

    std::shared_ptr<RepositoryState> state_;
    int sceneLoadedSubscription_ = 0;
};

// Room-outline operations and the rooms on the backend.
class RoomRepository : public Repository {
    PLATFORM_COMPONENT(RoomRepository)
public:
    // Posts a new room of the selected project from the new-room form (its fields are
    // found by name); a second press while one is being made is ignored.
    void AddNewRoom(platform::GameObject* NewRoomPanel);
    // Asks for the room-type list; its reply is only logged.
    void GetRoomType();

    // The room outline: rebuilt from SelectedRoom, or a corner list (metres) handed to
    // the shell, which takes only more than 2 corners.
    void LoadRoom();
    void LoadRoom(std::shared_ptr<CornerList> corners);
    void LoadRectengularRoom();
    void LoadRoomL();
    // Edge texts in centimetres, read in the device's number format.
    void ChangeRectengularRoom(const std::string& a, const std::string& b);
    void ChangeLRoom(const std::string& a, const std::string& b, const std::string& c, const std::string& d);
    void LoadSelectedRoom();
    void LoadRoomT();
    // The shell's corners to the log.
    void SaveRoomGeometry();

private:
    platform::Routine<> PostNewRoomRequest(std::shared_ptr<platform::WebRequest> request);
    platform::Routine<> GetRoomTypeRequest(std::shared_ptr<platform::WebRequest> request);
    platform::RoutineHandle addingRoom_;
};

// The wall save: the selected room's wall list rebuilt from the room shell (one record
// per corner, millimetres), each wall picture uploaded, the room posted; the reply's
// walls, with their ids, replace the room's.
class WallRepository : public Repository {
    PLATFORM_COMPONENT(WallRepository)
public:
    // The picture reference of the wall being saved ("/File/download/" and an id, or "").
    std::string ExistWallFileServerId;

    platform::Routine<> SaveWallsCoroutine();
    platform::Routine<> SpeicalSaveWalls(std::int32_t projectId, std::int32_t roomId, std::int32_t customerAddressId);
    platform::Routine<> SaveWalls();
    platform::Routine<> PostSaveWallRoomRequest(std::shared_ptr<platform::WebRequest> request, bool uploadsFailed);

private:
    // Builds the wall list and uploads the pictures; false when an upload failed.
    platform::Routine<bool> BuildWalls(std::int32_t projectId, std::int32_t roomId, std::int32_t customerAddressId);
};

// The catalog product list, which nothing fills or reads yet.
class MorvelaObjectRepository : public Repository {
    PLATFORM_COMPONENT(MorvelaObjectRepository)
public:
    std::vector<Assets::HOQIntegration::DataModel::Product> allProducts;

    // Runs after each scene load; has nothing to do.
    void GetAllProducts() {}
    void SaveObjects() {}
};

// Room designs on the backend.
class RoomDesignRepository : public Repository {
    PLATFORM_COMPONENT(RoomDesignRepository)
public:
    // Posts a new design of the room; the reply becomes the selected design and the
    // designer opens on it. A second request while one runs is ignored.
    void CreateNewDesignSelectedRoom(std::int32_t RoomId, std::int32_t ProjectId, const std::string& DefaultDesignName,
                                     const std::string& Description);
    // Titled "Dizayn" and a number from 0 to 999, without a description.
    void CreateNewDesignSelectedRoom(std::int32_t RoomId, std::int32_t ProjectId);
    // Records an image of the selected design; completed by the design flows.
    void EditRoomDesign(const ZAV::Data::ProjectImageDTO&) {}
    // The design half of a save; completed by the design-save flow.
    platform::Routine<> SaveDesignCoroutine() { co_return; }
    // The room's designs as design cards.
    void GetDesignSelectedRoom(const ZAV::Data::CustomerRoomDTO& room, const ZAV::Data::ProjectVM& project);

private:
    platform::Routine<> PostNewRoomDesignRequest(std::shared_ptr<platform::WebRequest> request);
    platform::Routine<> PostGetRoomDesignRequest(std::shared_ptr<platform::WebRequest> request);
    platform::RoutineHandle creatingDesign_;
};
