/*
 * Feeds queued pictures to camera textures and decodes QR codes from them. Each WebCamTexture
 * registers itself with Cameras, whose BeginFrame gives the front picture of the queue to a
 * playing texture and stamps it with the frame number. QRCodeDecodeController::Update compares
 * that stamp with the current frame, so it has to run after BeginFrame in the same frame to see
 * the picture.
 */
#include "platform/device/Camera.h"

// Must stand before the ZXing header, which chooses by it whether text() returns a UTF-8
// std::string, the type Decode returns.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>

#include "platform/device/Device.h"

namespace platform {

namespace {
std::shared_ptr<Texture2D> Waiting() {
    auto t = std::make_shared<Texture2D>(16, 16, TextureFormat::RGBA32, false);
    return t;
}
}  // namespace

WebCamTexture::WebCamTexture(std::string deviceName) : deviceName_(std::move(deviceName)), picture_(Waiting()) {
    Cameras::Current().textures_.push_back(this);
}

WebCamTexture::~WebCamTexture() {
    // Cameras holds raw pointers, so the entry must go before the object does. Both lookups are
    // checked because a texture may be destroyed when no engine or no Cameras subsystem is there.
    if (Engine* e = Engine::TryCurrent())
        if (auto* c = e->FindSubsystem<Cameras>()) std::erase(c->textures_, this);
}

void WebCamTexture::Play() { playing_ = true; }
void WebCamTexture::Stop() { playing_ = false; }
int WebCamTexture::videoRotationAngle() const { return Cameras::Current().rotation_; }
bool WebCamTexture::videoVerticallyMirrored() const { return Cameras::Current().mirrored_; }
bool WebCamTexture::didUpdateThisFrame() const { return updatedFrame_ == Engine::Current().frameCount(); }

Cameras& Cameras::Current() { return Engine::Current().GetSubsystem<Cameras>(); }

void Cameras::QueueFrames(const std::vector<std::filesystem::path>& files) {
    for (const auto& f : files) {
        std::shared_ptr<Texture2D> picture = Device::LoadPicture(f, 0);
        if (!picture) {
            // The grey picture keeps the unreadable file's place, so the queue gets one entry per
            // file.
            picture = std::make_shared<Texture2D>(320, 240, TextureFormat::RGBA32, false);
            for (auto& p : picture->mutablePixels32()) p = Color32(128, 128, 128, 255);
        }
        queue_.push_back(std::move(picture));
    }
}

void Cameras::BeginFrame() {
    // The texture created first among those playing takes the frame. With none playing the queue
    // is left untouched, so pictures wait for Play.
    auto playing = std::find_if(textures_.begin(), textures_.end(), [](WebCamTexture* t) { return t->playing_; });
    if (playing == textures_.end() || queue_.empty()) return;
    (*playing)->picture_ = queue_.front();
    (*playing)->updatedFrame_ = Engine::Current().frameCount();
    queue_.erase(queue_.begin());
}

int QRCodeDecodeController::AddScanFinished(Handler handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    // Returns the id just stored, then advances; ids start at 1 and are not reused after a
    // removal.
    return nextId_++;
}

void QRCodeDecodeController::RemoveHandler(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void QRCodeDecodeController::StartWork(std::shared_ptr<WebCamTexture> camera) {
    if (!camera) {
        const auto& devices = Cameras::Current().devices();
        if (devices.empty()) return;
        camera = std::make_shared<WebCamTexture>(devices.front().name);
    }
    camera_ = std::move(camera);
    camera_->Play();
    working_ = true;
}

void QRCodeDecodeController::StopWork() {
    if (camera_) camera_->Stop();
    working_ = false;
}

std::string QRCodeDecodeController::Decode(const Texture2D& picture) {
    const int w = picture.width(), h = picture.height();
    // Luminance, top row first: the texture keeps its rows from the bottom.
    std::vector<std::uint8_t> lum(static_cast<std::size_t>(w) * h);
    const auto& px = picture.pixels32();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With h = 240, output row 0 reads texture row 239.
            const Color32& c = px[static_cast<std::size_t>(h - 1 - y) * w + x];
            // The weights add up to 1000, so white stays 255 and the result fits a byte; pure red
            // gives 255 * 299 / 1000 = 76.
            lum[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>((c.r * 299 + c.g * 587 + c.b * 114) / 1000);
        }
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    ZXing::Result result = ZXing::ReadBarcode({lum.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    return result.isValid() ? result.text() : std::string();
}

void QRCodeDecodeController::Update() {
    if (!working_ || !camera_ || !camera_->didUpdateThisFrame()) return;
    const std::string text = Decode(*camera_->texture());
    if (text.empty()) return;
    // A handler may stop the decoder or remove itself.
    auto handlers = handlers_;
    // Changes to handlers_ take effect from the next text: a handler removed by an earlier one in
    // this loop is still called once more.
    for (auto& [id, handler] : handlers) handler(text);
}

}  // namespace platform
