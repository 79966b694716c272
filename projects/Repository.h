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
#include "platform/assets/AssetPackage.h"
#include "platform/core/Routine.h"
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
    // The lists ("Texture", "Object", "OtherObject") the start-up could not get or read;
    // the design screen's catalog panel fetches them again.
    std::vector<std::string> CatalogListsNotLoaded;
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

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- Loading the selected design into the design scene (DesignLoad.cpp) ----
    // The whole load, started once the catalog is complete: 3D mode, the height of the
    // first wall (2.8 m when it has none), the room outline, wall looks, products, floor,
    // background photo, in order.
    platform::Routine<> LoadProject();
    // Every product of the selected design, one package at a time, then the group members.
    platform::Routine<> LoadObjects();
    // Downloads, places and textures one design entry.
    platform::Routine<> DownloadAndCache(ZAV::Data::DesignObjectDTO entry);
    // Places one product from its loaded package; null when it was skipped.
    // A placed product's direct children: see-through "cam" parts, "glass" parts with their
    // reflection, and shadow projectors with the screen's shadow material and switch.
    static void PrepareProductParts(platform::GameObject* obj);
    platform::GameObject* InstantiateRoomObj(const ZAV::Data::DesignObjectDTO& entry,
                                             const platform::AssetPackage& package);
    // Adds the catalog's product record for the package name, when the catalog knows it.
    static void FindObjectInCatalogAssignProperties(platform::GameObject* placed, const std::string& packageName);
    // The catalog node whose package is packageName: the object tree first, then the
    // other-objects tree; null when neither knows it.
    static MorvelaTreeNode* GetSceneObject(const std::string& packageName);
    static MorvelaTreeNode* GetSceneOtherObject(const std::string& packageName);
    // Saved positions and ids of the members of placed groups; unmatched members go.
    static void ArrangeGroupedObjects(const std::vector<ZAV::Data::DesignObjectDTO>& members);
    static void DestroyObject(platform::GameObject* member);
    static void RemoveFromGroupedObject(platform::GameObject* group, const std::string& code);
    platform::Routine<> LoadBackgroundImage(Assets::HOQIntegration::DataModel::AddDesignImageViewModel image);
    // ---- Wall looks from the design record (DesignWallLooks.cpp) ----
    platform::Routine<> LoadWallImage(ZAV::Data::ObjectText_RoomWall look, platform::GameObject* wall);
    platform::Routine<> DownloadRoomWallTexturesAndCache(ZAV::Data::RoomWallDTO record, platform::GameObject* wall);

    // ---- Saving the open design (DesignSave.cpp) ----
    // The selected design's product list rebuilt from the placed products.
    void RefreshSelectedRoomAndDesign();
    // The walls, then the design (SaveAndClose: then leave the screen once both went through).
    void SaveRoom(bool SaveAndClose);
    platform::Routine<> SaveRoomCoroutine(bool SaveAndClose);
    // The save without closing that a proposal of a new quick project waits for.
    platform::Routine<> SaveAndSendProposal();
    // Leaves the design screen once both save steps succeeded; the screen's own close
    // button leaves at any time.
    platform::Routine<> CloseApplication();
    // The copy-room button: saves the open design, then copies the room.
    void SpecialSave();
    // The save-options panel's showcase choice: the showcase builder's save.
    void SaveRoomAsShowCase();
    platform::Routine<> SaveAndSendMail();
    // The design load of the open design scene has ended.
    bool DesignLoadDone() const { return designLoadDone_; }
    // True once the last save's wall and design steps both succeeded.
    bool LastSaveSucceeded();

    // The picked background photo's upload of a save.
    platform::Routine<> UploadBackgroundPhotoStep();

protected:
    Repository() = default;
    Repository(const Repository& other);

private:
    // The store-wide work (start-up, the after-load steps) runs on one component only.
    bool IsPrimary() const;
    void OnSceneLoaded(int buildIndex, const std::string& name);
    // The design-scene part of the after-load step: links, upload panel, save buttons.
    void WireDesignScene();
    platform::Routine<> SaveSteps(bool showProgress);

    std::shared_ptr<RepositoryState> state_;
    int sceneLoadedSubscription_ = 0;
    bool designLoadDone_ = false;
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
    // Asks the backend to copy the selected room under the description typed in the panel.
    platform::Routine<> SpecialSave(platform::GameObject* NewRoomPanel, std::int32_t roomType);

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
    // The room's designs as design cards.
    void GetDesignSelectedRoom(const ZAV::Data::CustomerRoomDTO& room, const ZAV::Data::ProjectVM& project);
    // Posts the whole design; ends when the reply has been handled.
    platform::Routine<> SaveRoomDesignCoroutine(std::shared_ptr<ZAV::Data::RoomDesignDTO> design);
    // The same request, not waited for.
    void SaveRoomDesign(std::shared_ptr<ZAV::Data::RoomDesignDTO> design);
    // Posts a project image record; its reply is handled as a design save's.
    void EditRoomDesign(ZAV::Data::ProjectImageDTO image);
    // Writes the saved ids of group-member lines into the members of placed groups.
    static void ArrangeGroupedObjects(const std::vector<ZAV::Data::DesignObjectDTO>& lines);
    // Writes each line's id into the one placed product it was saved from.
    static void WriteSavedIds(const std::vector<ZAV::Data::DesignObjectDTO>& lines);
    // A new design in another room holding a copy of the open design and the room's walls.
    void SpecialSaveCreateNewDesignSelectedRoom(std::int32_t RoomId, std::int32_t ProjectId,
                                                const std::string& DefaultDesignName, const std::string& Description);

private:
    platform::Routine<> PostEditRoomDesignRequest(std::shared_ptr<platform::WebRequest> request);
    platform::Routine<> SpecialSavePostNewRoomDesignRequest(std::shared_ptr<platform::WebRequest> request,
                                                            std::int32_t projectId, std::int32_t roomId);
    platform::Routine<> PostNewRoomDesignRequest(std::shared_ptr<platform::WebRequest> request);
    platform::Routine<> PostGetRoomDesignRequest(std::shared_ptr<platform::WebRequest> request);
    platform::RoutineHandle creatingDesign_;
};
