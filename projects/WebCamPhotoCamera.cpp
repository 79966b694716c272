/*
 * Gets pictures to the backend in two stages that meet in FileServerId: PostImageRecord stores the
 * id from the record's reply there, and UploadWallImageToServer puts it at the end of the address
 * the bytes go to. The record must therefore be answered before the bytes are sent. The bytes come
 * from a render of the scene, from the picture picked in the directory panel, or from the caller.
 * UploadFile takes another path: it posts a local file as a multipart form and hands the reply to
 * the design repository.
 */
#include "projects/WebCamPhotoCamera.h"

#include <fstream>
#include <iterator>

#include "backend/ReplyEnvelope.h"
#include "backend/ZAVConnectionPool.h"
#include "backend/ZAV_URL.h"
#include "backend/records/RoomRecords.h"
#include "catalog/MorvelaConfiguration.h"
#include "editor/GUIScript.h"
#include "platform/core/Log.h"
#include "platform/culture/Culture.h"
#include "platform/data/DateTime.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/RenderState.h"
#include "platform/storage/DataFolder.h"
#include "projects/CoroutineWithData.h"
#include "projects/Repository.h"
#include "surfaces/DirectoryHandler.h"

using Assets::HOQIntegration::DataModel::AddDesignImageViewModel;
using ZAV::Integration::ReplyEnvelope;
using ZAV::Integration::ZAV_URL;
using ZAV::Integration::ZAVConnectionPool;

namespace {

// WallSave.cpp puts the same prefix before an id when it stores a wall's picture, and
// PostWallImage strips it again, so the two texts must stay alike.
constexpr const char* kDownload = "/File/download/";

// Gives 0 when there is no store or no selected design; the records are then still posted, with
// design id 0.
std::int32_t SelectedDesignId() {
    Repository* store = Repository::Find();
    return store && store->State().SelectedDesign ? store->State().SelectedDesign->Id : 0;
}

void ShowSaveFailed() {
    if (platform::GameObject* scripts = platform::GameObject::Find("SCRIPTS"))
        if (auto* screen = scripts->GetComponent<GUIScript>()) screen->SavedUnSuccessfully();
}

// The reply's "Result" as plain text: a number or a text, "" for null or anything else.
std::string ResultText(const platform::WebRequest& request) {
    // The value pointer below points into this reply, so the reply has to stay alive until the
    // text has been copied out.
    auto reply = ReplyEnvelope::FromRequest(request);
    const platform::json::Value* result = reply ? reply->Result() : nullptr;
    if (!result) return {};
    using T = platform::json::Value::Type;
    switch (result->GetType()) {
        case T::Integer: return std::to_string(result->Integer());
        case T::Unsigned: return std::to_string(result->Unsigned());
        case T::String:
        case T::Float: return result->Text();
        default: return {};
    }
}

// The search resumes where the text was cut, so a match formed by the two joined ends is found
// only if it starts at the cut or later. The part must not be empty, as an empty match would never
// let the loop end.
std::string RemoveAll(std::string text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

// Only DesignPhoto reads the background; every other type that gets here reads the wall texture.
// Without the panel the result is nullopt, which leaves the caller with no bytes and ends in its
// error message.
std::optional<std::vector<std::uint8_t>> PickedPicture(UploadType type) {
    platform::GameObject* panel = platform::GameObject::Find("DirectoryPanel");
    auto* directory = panel ? panel->GetComponent<DirectoryHandler>() : nullptr;
    if (!directory) return std::nullopt;
    return type == UploadType::DesignPhoto ? directory->Background : directory->WallTexture;
}

}  // namespace

std::vector<std::uint8_t> WebCamPhotoCamera::RenderPreview() {
    platform::GameObject* main = platform::GameObject::Find("Main Camera");
    auto* camera = main ? main->GetComponent<platform::Camera>() : nullptr;
    if (!camera) return {};
    auto target = platform::RenderTexture::Create(800, 600, 24);
    // While the target is set the camera draws into the texture instead of the screen, so this
    // must come before Render.
    camera->targetTexture = target;
    auto picture = platform::Texture2D::Create(800, 600, platform::TextureFormat::RGB24, false);
    camera->Render();
    auto previous = platform::RenderTexture::active();
    // ReadPixels copies from the active render texture, so the target is made active first and the
    // earlier one is remembered to be put back.
    platform::RenderTexture::SetActive(target);
    picture->ReadPixels({0, 0, 800, 600}, 0, 0);
    // Without this reset the camera would go on drawing into the preview texture and the screen
    // would no longer be updated by it.
    camera->targetTexture = nullptr;
    platform::RenderTexture::SetActive(previous);
    return platform::image::EncodeJpeg(800, 600, picture->GetPixels32(), 75);
}

// A request error leaves FileServerId as it was, which is why callers that test it afterwards
// clear it first. An answer without a usable "Result" sets it to empty and shows no message, even
// with reportFailure on.
platform::Routine<> WebCamPhotoCamera::PostImageRecord(std::string address, std::string json, bool reportFailure) {
    auto request = ZAVConnectionPool::GenerateJsonRequest(ZAV_URL::baseURL() + address, json, "POST");
    co_await request;
    if (!request->Error().empty()) {
        if (reportFailure) ShowSaveFailed();
        platform::Log::Info("request error: " + request->Error());
        co_return;
    }
    FileServerId = ResultText(*request);
}

// Besides the design id, the record carries the camera's local position and angles, so the picture
// is stored with its viewpoint. The title is the current time in the format of the current
// culture. Without a main camera the pose fields keep their defaults.
platform::Routine<> WebCamPhotoCamera::PostDesignPicture() {
    AddDesignImageViewModel record;
    record.RoomDesignId = SelectedDesignId();
    const platform::DateTime now = platform::DateTime::Now();
    record.Title = platform::Culture::Current().ToGeneralString(
        {now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second(), now.Millisecond()});
    record.Notes = "R3D";
    if (platform::GameObject* main = platform::GameObject::Find("Main Camera")) {
        platform::Vector3 p = main->transform()->localPosition();
        platform::Vector3 r = main->transform()->localEulerAngles();
        record.PositionX = p.x, record.PositionY = p.y, record.PositionZ = p.z;
        record.RotateX = r.x, record.RotateY = r.y, record.RotateZ = r.z;
    }
    co_await PostImageRecord("/api/Projects/AddDesignImage/", record.ToJSON(), true);
}

platform::Routine<> WebCamPhotoCamera::PostDesignPreviewPicture() {
    AddDesignImageViewModel record;
    record.RoomDesignId = SelectedDesignId();
    record.Title = "Vitrin";
    record.Notes = "Note";
    co_await PostImageRecord("/api/Projects/AddDesignPreviewImage", record.ToJSON(), true);
}

platform::Routine<> WebCamPhotoCamera::PostWallImage() {
    Repository* store = Repository::Find();
    auto* walls = store ? store->GetComponent<WallRepository>() : nullptr;
    // Only a file-store reference names a record the bytes can go into again.
    if (walls && walls->ExistWallFileServerId.starts_with(kDownload)) {
        // With "/File/download/41" stored for the wall, the id becomes "41" and no new record is
        // made, so the bytes go to the existing one. BuildWalls sets ExistWallFileServerId for
        // each wall before it starts the upload.
        FileServerId = RemoveAll(walls->ExistWallFileServerId, kDownload);
        co_return;
    }
    AddDesignImageViewModel record;
    record.RoomDesignId = SelectedDesignId();
    record.Title = "WallImageTexture";
    record.Notes = "Note";
    co_await PostImageRecord("/api/Projects/AddDesignImage/", record.ToJSON(), true);
}

// The closing wait keeps the message on screen for a second before the caller hides the panel.
// Without a store it returns at once, showing nothing.
platform::Routine<> WebCamPhotoCamera::ShowProgress(const std::string& message) {
    Repository* store = Repository::Find();
    if (!store) co_return;
    RepositoryState& s = store->State();
    if (s.UploadMessage) s.UploadMessage->text = message;
    if (s.UploadPanel) s.UploadPanel->SetActive(true);
    co_await platform::WaitForSeconds{1.f};
}

platform::Routine<> WebCamPhotoCamera::UploadPictureToServer(UploadType type) {
    co_await UploadWallImageToServer(type, {});
}

// The given bytes are used only for WallImageForSelectedWall; the other types fetch their own
// picture and ignore them. FileServerId must already hold the record's id, since it is read when
// the address is built.
platform::Routine<bool> WebCamPhotoCamera::UploadWallImageToServer(UploadType type, std::vector<std::uint8_t> given) {
    std::vector<std::uint8_t> bytes;
    if (type == UploadType::WallImageForSelectedWall) bytes = std::move(given);
    else if (type == UploadType::ProjectPhoto) bytes = RenderPreview();
    else if (auto picked = PickedPicture(type)) bytes = std::move(*picked);
    // The store is looked up again at each call, because it may have gone while the routine was
    // waiting.
    auto hidePanel = [] {
        if (Repository* store = Repository::Find())
            if (store->State().UploadPanel) store->State().UploadPanel->SetActive(false);
    };
    // An empty picture ends here, before any request, so the stored file is not overwritten with
    // nothing.
    if (bytes.empty()) {
        co_await ShowProgress("Resim yüklenirken bir hata oluştu");
        hidePanel();
        co_return false;
    }
    platform::WebHeaders headers = ZAVConnectionPool::ClearHeader();
    headers["Method"] = "POST";
    headers["Authorization"] = "Bearer " + ZAVConnectionPool::AccessToken;
    // The body is the raw picture, zero bytes included, as the string is built from the whole byte
    // range and not from a C string.
    auto request = platform::WebRequest::Post(ZAV_URL::baseURL() + "/api/File/UploadContent/" + FileServerId,
                                              std::string(bytes.begin(), bytes.end()), std::move(headers));
    co_await request;
    const bool failed = !request->Error().empty();
    co_await ShowProgress(failed ? "Resim yüklenemedi" : "Resim başarıyla yüklendi");
    hidePanel();
    platform::Log::Info(request->Text());
    co_return !failed;
}

platform::Routine<> WebCamPhotoCamera::UploadDesignPhotoToTheServer(std::string) {
    // Clearing first makes the test below tell whether this record got an id; an id left from an
    // earlier upload would otherwise send the picture into the wrong record.
    FileServerId.clear();
    co_await PostDesignPicture();
    if (!FileServerId.empty()) co_await UploadPictureToServer(UploadType::DesignPhoto);
}

platform::Routine<> WebCamPhotoCamera::UploadProjectPhotoToTheServer(std::string) {
    // The screenshot choice panel comes with the device camera.
    if (platform::GameObject* choices = platform::GameObject::Find("ScreenshotSelections")) choices->SetActive(false);
    FileServerId.clear();
    co_await PostDesignPreviewPicture();
    if (!FileServerId.empty()) co_await UploadPictureToServer(UploadType::ProjectPhoto);
}

platform::Routine<bool> WebCamPhotoCamera::UploadWallImageTheServer(std::vector<std::uint8_t> WallImage) {
    FileServerId.clear();
    co_await PostWallImage();
    if (FileServerId.empty()) co_return false;
    // The wrapper keeps the routine's return value for reading after the wait; a routine that
    // ended without one counts as a failed upload.
    CoroutineWithData<bool> upload(*this, UploadWallImageToServer(UploadType::WallImageForSelectedWall, std::move(WallImage)));
    co_await upload.coroutine;
    co_return upload.result().value_or(false);
}

void WebCamPhotoCamera::TakeProjectPhoto() {
    if (!Assets::ModuleConfiguration::Photo_Upload) return;
    StartRoutine(UploadProjectPhotoToTheServer((platform::DataFolder::Path() / "photo.png").string()));
}

void WebCamPhotoCamera::TakeDesignPhoto() {
    if (!Assets::ModuleConfiguration::Photo_Upload) return;
    StartRoutine(UploadDesignPhotoToTheServer((platform::DataFolder::Path() / "photo.png").string()));
}

// A failure here is only logged, as reportFailure is off. Without a selected design the project
// and room ids keep their defaults.
platform::Routine<> WebCamPhotoCamera::PostProjectPicture(std::string) {
    ZAV::Data::ProjectImageDTO record;
    if (Repository* store = Repository::Find())
        if (auto& design = store->State().SelectedDesign) {
            record.ProjectId = design->ProjectId;
            record.CustomerRoomId = design->CustomerRoomId;
        }
    record.Title = "NoName";
    co_await PostImageRecord("/api/Projects/AddProjectImage/", record.ToJSON(), false);
}

platform::Routine<> WebCamPhotoCamera::UploadWallTexture(std::string) {
    AddDesignImageViewModel record;
    record.RoomDesignId = SelectedDesignId();
    record.Title = "Texture";
    record.Notes = "Note";
    co_await PostImageRecord("/api/Projects/AddDesignPreviewImage", record.ToJSON(), true);
    if (!FileServerId.empty()) co_await UploadPictureToServer(UploadType::WallTexture);
}

void WebCamPhotoCamera::UploadFile(const std::string& localFile, const std::string& uploadUrl) {
    StartRoutine(UploadFileCo(localFile, uploadUrl));
}

// A multipart post of the file under "file", authorised by the login token alone.
platform::Routine<> WebCamPhotoCamera::UploadFileCo(std::string localFile, std::string uploadUrl) {
    std::ifstream in(localFile, std::ios::binary);
    if (!in) {
        platform::Log::Info("Open file error: cannot read " + localFile);
        co_return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string boundary = "----MorvelaUpload7d1f";
    // Each part opens with "--" and the boundary, and the closing line adds "--" at its end; the
    // header below must name the same boundary. Only the last path element is sent, so
    // "/data/photo.png" goes out as "photo.png".
    std::string body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                       std::filesystem::path(localFile).filename().string() +
                       "\"\r\nContent-Type: image/png\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
    platform::WebHeaders headers{{"Content-Type", "multipart/form-data; boundary=" + boundary},
                                 {"Authorization", "Bearer " + ZAVConnectionPool::AccessToken}};
    auto request = platform::WebRequest::Post(uploadUrl, std::move(body), std::move(headers));
    while (!request->IsDone()) co_await platform::WaitForSeconds{0.1f};
    if (!request->Error().empty()) co_return;
    // The design is looked up only after the upload has ended, since the selection can change
    // during the wait. No wait follows, so the reference below stays valid while the record is
    // filled.
    Repository* store = Repository::Find();
    if (!store || !store->State().SelectedDesign) co_return;
    const auto& design = *store->State().SelectedDesign;
    ZAV::Data::ProjectImageDTO image;
    image.ProjectId = design.ProjectId;
    image.CustomerRoomId = design.CustomerRoomId;
    // A design titled "Salon" with id 12 gives "Salon-12"; without a title it gives "-12".
    image.Title = design.Title.value_or("") + "-" + std::to_string(design.Id);
    // The whole reply body is taken as the picture's address.
    image.ImageUrl = request->Text();
    // The design-image edit of the design flows records it.
    if (auto* designs = store->GetComponent<RoomDesignRepository>()) designs->EditRoomDesign(image);
}
