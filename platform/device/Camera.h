#pragma once
// The device cameras and their live pictures, and the QR-code decoder that reads them.
//
// This build has no camera hardware: the stand-in offers two cameras ("Back Camera"
// first, "Front Camera" last, as a tablet lists them) and plays picture files as the
// frames of whichever camera texture is playing, one file per engine frame, in order;
// when they have all been shown the picture stays and no new frame arrives. Tests and
// scripts ("camera-frames FILE...") queue the files; the reported rotation and mirroring
// and the camera list can be set ahead as well.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/render/Texture.h"

namespace platform {

struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
};

// A camera's live picture. Until the first frame arrives it is 16 x 16 pixels, as a
// camera that has not yet told its real size.
class WebCamTexture {
public:
    explicit WebCamTexture(std::string deviceName);
    ~WebCamTexture();
    WebCamTexture(const WebCamTexture&) = delete;
    WebCamTexture& operator=(const WebCamTexture&) = delete;

    const std::string& deviceName() const { return deviceName_; }
    FilterMode filterMode = FilterMode::Bilinear;
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int width() const { return picture_->width(); }
    int height() const { return picture_->height(); }
    // Clockwise degrees the picture must be turned back by to be upright.
    int videoRotationAngle() const;
    bool videoVerticallyMirrored() const;
    // A new frame arrived in this engine frame.
    bool didUpdateThisFrame() const;
    const std::shared_ptr<Texture2D>& texture() const { return picture_; }

private:
    friend class Cameras;
    std::string deviceName_;
    bool playing_ = false;
    long long updatedFrame_ = -1;
    std::shared_ptr<Texture2D> picture_;
};

class Cameras : public Subsystem {
public:
    static Cameras& Current();
    const std::vector<WebCamDevice>& devices() const { return devices_; }

    // ---- Driving the stand-in ----
    void SetDevices(std::vector<WebCamDevice> devices) { devices_ = std::move(devices); }
    // Frames to play; a file that is no picture plays as an empty grey frame.
    void QueueFrames(const std::vector<std::filesystem::path>& files);
    void SetRotation(int degrees) { rotation_ = degrees; }
    void SetVerticallyMirrored(bool mirrored) { mirrored_ = mirrored; }
    std::size_t queuedFrames() const { return queue_.size(); }

    int Order() const override { return 11; }
    void BeginFrame() override;

private:
    friend class WebCamTexture;
    std::vector<WebCamDevice> devices_{{"Back Camera", false}, {"Front Camera", true}};
    std::vector<std::shared_ptr<Texture2D>> queue_;
    std::vector<WebCamTexture*> textures_;
    int rotation_ = 0;
    bool mirrored_ = false;
};

// Reads QR codes in the frames of a camera texture: each new frame is decoded (turned
// and blurred codes included) and every text found goes to the scan-finished handlers.
class QRCodeDecodeController : public Component {
    PLATFORM_COMPONENT(QRCodeDecodeController)
public:
    using Handler = std::function<void(const std::string& text)>;
    // Adds a scan-finished handler; its id for RemoveHandler.
    int AddScanFinished(Handler handler);
    void RemoveHandler(int id);
    // Starts reading the camera; a null camera makes one of the first device.
    void StartWork(std::shared_ptr<WebCamTexture> camera = nullptr);
    // Ends decoding and the camera view.
    void StopWork();
    bool working() const { return working_; }
    const std::shared_ptr<WebCamTexture>& camera() const { return camera_; }

    // The first QR code's text in the picture; "" when there is none.
    static std::string Decode(const Texture2D& picture);

    void Update() override;
    void OnDestroy() override { StopWork(); }

private:
    std::shared_ptr<WebCamTexture> camera_;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
    bool working_ = false;
};

}  // namespace platform
