#pragma once
// The photo uploader on the design scene's "SCRIPTS": each upload posts an image record
// for the selected design, takes the file id of the reply and posts the picture's bytes
// under that id. Uploads share FileServerId, so callers run them one after another.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

enum class UploadType { ProjectPhoto = 0, DesignPhoto = 1, WallTexture = 2, WallImageForSelectedWall = 3 };

class WebCamPhotoCamera : public platform::Component {
    PLATFORM_COMPONENT(WebCamPhotoCamera)
public:
    std::string FileServerId;

    platform::Routine<> UploadDesignPhotoToTheServer(std::string path);
    platform::Routine<> UploadProjectPhotoToTheServer(std::string path);
    // True when the bytes were stored; FileServerId holds the id whenever a record was
    // found or made.
    platform::Routine<bool> UploadWallImageTheServer(std::vector<std::uint8_t> WallImage);
    void TakeProjectPhoto();
    void TakeDesignPhoto();

    platform::Routine<> PostDesignPicture();
    platform::Routine<> PostDesignPreviewPicture();
    platform::Routine<> PostWallImage();
    platform::Routine<> UploadPictureToServer(UploadType type);
    platform::Routine<bool> UploadWallImageToServer(UploadType type, std::vector<std::uint8_t> bytes);
    platform::Routine<> PostProjectPicture(std::string name);
    platform::Routine<> UploadWallTexture(std::string name);
    void UploadFile(const std::string& localFile, const std::string& uploadUrl);

    // A render of "Main Camera", 800 x 600, as JPEG at quality 75; empty without a camera.
    static std::vector<std::uint8_t> RenderPreview();

private:
    platform::Routine<> PostImageRecord(std::string address, std::string json, bool reportFailure);
    platform::Routine<> UploadFileCo(std::string localFile, std::string uploadUrl);
    platform::Routine<> ShowProgress(const std::string& message);
};
