/*
 * Runs a stack of named layers through one render device, from creation to presentation. The
 * screen or window takes its form first, the present parameters and the logical-to-back-buffer
 * mapping are derived from that form, and the device is then made or reset with them. In a frame,
 * BeginFrame decides whether the hardware device may skip it, and DrawLayers, EndFrame and Present
 * obey that decision, so the four are called in that order. The software device instead keeps its
 * old pixels and relies on the dirty masks, which Present hands over and then wipes. A present
 * that fails leads into the reset path, which disables the layers and enables them again once the
 * device is back.
 */
#include "engine/LayerManager.h"

#include "engine/FontLayer.h"
#include "engine/VideoLayer.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "engine/Layer.h"
#include "platform/Clock.h"
#include "platform/DecodePool.h"
#include "platform/HardwareRenderDevice.h"
#include "platform/ImageDecoder.h"
#include "platform/PictureBatch.h"

// Negative sizes become 0. An unmarked row gets the inverted span [width, 0), so the first Mark's
// min and max yield exactly the new span without a special case.
void DirtyMasks::Resize(int newWidth, int newHeight) {
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    rows.assign(static_cast<size_t>(height), 0);
    rowLeft.assign(static_cast<size_t>(height), width);
    rowRight.assign(static_cast<size_t>(height), 0);
    rowSolid.assign(static_cast<size_t>(height), 0);
}

void DirtyMasks::MarkAll() {
    std::fill(pixels.begin(), pixels.end(), uint8_t{1});
    std::fill(rows.begin(), rows.end(), uint8_t{1});
    std::fill(rowLeft.begin(), rowLeft.end(), 0);
    std::fill(rowRight.begin(), rowRight.end(), width);
    std::fill(rowSolid.begin(), rowSolid.end(), uint8_t{1});
}

void DirtyMasks::ClearAll() {
    // Every marked pixel lies inside its row's span, so only spans are wiped.
    for (int y = 0; y < height; ++y) {
        if (rows[y] == 0) {
            continue;
        }
        // A row can be flagged while its span is still empty, because Mark flags rows even for a
        // rectangle without columns; there are no pixels to wipe then.
        if (rowLeft[y] < rowRight[y]) {
            std::memset(pixels.data() + static_cast<size_t>(y) * width + rowLeft[y], 0,
                        static_cast<size_t>(rowRight[y] - rowLeft[y]));
        }
        rows[y] = 0;
        rowLeft[y] = width;
        rowRight[y] = 0;
        rowSolid[y] = 0;
    }
}

// Nothing is clipped here: columns outside 0..width or rows outside 0..height would write past the
// vectors.
void DirtyMasks::Mark(int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        // Set before the column test, so an empty column range still flags the row, and Present
        // passes it to the device as dirty.
        rows[y] = 1;
        if (left >= right) {
            continue;
        }
        std::memset(pixels.data() + static_cast<size_t>(y) * width + left, 1,
                    static_cast<size_t>(right - left));
        const int oldLeft = rowLeft[y];
        const int oldRight = rowRight[y];
        // The row had no marked columns yet, so the new run alone is the span and has no holes.
        if (oldLeft >= oldRight) {
            rowSolid[y] = 1;
        } else if (left <= oldLeft && right >= oldRight) {
            // The new run covers the whole old span, so any gap the row had is filled.
            rowSolid[y] = 1;
        } else if (left > oldRight || right < oldLeft) {
            // Runs that merely touch leave no gap: after [10, 20), marking [20, 30) keeps the row
            // solid, but [21, 30) leaves column 20 unmarked. A partial overlap keeps the old flag,
            // so 0 means a gap is possible, while 1 promises there is none.
            rowSolid[y] = 0;  // a gap between the two
        }
        rowLeft[y] = std::min(oldLeft, left);
        rowRight[y] = std::max(oldRight, right);
    }
}

LayerManager::LayerManager(Window& window, bool fullScreen, bool desktopResolution)
    : window_(window), fullScreen_(fullScreen), desktopResolution_(desktopResolution) {
    if (!fullScreen_) {
        // A window manager says how large its frame is only for a shown
        // window: the window is shown in its windowed form now and placed
        // again by those sizes, so that the client read is the one it keeps.
        window_.Show();
        if (window_.ConsumeFrameChange()) {
            PositionWindow();
        }
    }
    // Read before CreateDevice, since the windowed back buffer and scale are computed from this
    // rectangle.
    clientRect_ = window_.GetClientRect();
    CreateDevice();
    ResetMasks();
}

LayerManager::~LayerManager() {
    // The layers are destroyed while device_ is still alive, because they release textures that
    // belong to it.
    layers_.clear();
    UseSoftwareDevice(nullptr);  // none: released after the layers' textures
}

// The 1 counts the underscore: a group of 100 characters and a name of 154 make 255 and pass, one
// more is refused. On refusal out is left as it was.
bool LayerManager::BuildFullName(const std::string& group, const std::string& name,
                                 std::string& out) {
    // A longer name would have been cut to fit and could collide with another.
    if (group.size() + 1 + name.size() > static_cast<size_t>(kMaxNameLength)) {
        return false;
    }
    out = group;
    out += '_';
    out += name;
    return true;
}

int LayerManager::IndexOf(const std::string& fullName) const {
    for (size_t i = 0; i < layers_.size(); ++i) {
        if (layers_[i]->GetName() == fullName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int LayerManager::AppendLayer(std::unique_ptr<Layer> layer) {
    if (layer == nullptr || static_cast<int>(layers_.size()) >= kMaxLayers ||
        IndexOf(layer->GetName()) >= 0) {
        return -1;
    }
    // A new layer goes last and so is drawn on top until SetLayerDepth sorts the list. The longer
    // list alone makes FrameChanged report a change, so mustDraw_ is not needed here.
    layers_.push_back(std::move(layer));
    return 0;
}

bool LayerManager::CanAdd(const std::string& group, const std::string& name, std::string& fullName) const {
    return BuildFullName(group, name, fullName) && IndexOf(fullName) < 0 &&
           static_cast<int>(layers_.size()) < kMaxLayers;
}

Layer* LayerManager::ReplaceImageLayer(const std::string& group, const std::string& name,
                                      const std::string& imageFile, int depth) {
    // The old layer has to go first, as CanAdd refuses a name in use. If the new image then fails
    // to load, the group is left with no layer of that name.
    if (FindLayer(group, name)) RemoveLayer(group, name);
    if (AddImageLayer(group, name, imageFile) != 0) return nullptr;
    SetLayerDepth(group, name, depth);
    return FindLayer(group, name);
}

int LayerManager::AddImageLayer(const std::string& group, const std::string& name,
                                const std::string& imageFile) {
    std::string fullName;
    if (!CanAdd(group, name, fullName)) return -1;
    auto layer = std::make_unique<Layer>(this, fullName, imageFile);
    // The constructor has no return value, so a layer that is not enabled after construction
    // counts as failed; it is destroyed on return and never enters the list.
    if (!layer->IsEnabled()) {
        return -1;
    }
    return AppendLayer(std::move(layer));
}

int LayerManager::AddFontLayer(const std::string& group, const std::string& name,
                               const std::string& fontImage, int imageWidth, int imageHeight) {
    std::string fullName;
    if (!CanAdd(group, name, fullName)) return -1;
    return AppendLayer(std::make_unique<FontLayer>(this, fullName, fontImage, imageWidth, imageHeight));
}

int LayerManager::AddVideoLayer(const std::string& group, const std::string& name, const std::string& aviFile,
                                int loop, float spare, float x, float y) {
    std::string fullName;
    // Refused before the video is opened, so no streaming thread starts for it.
    if (!CanAdd(group, name, fullName)) return -1;
    return AppendLayer(std::make_unique<VideoLayer>(this, fullName, aviFile, loop, spare, x, y));
}

Layer* LayerManager::FindLayer(const std::string& group, const std::string& name) const {
    std::string fullName;
    if (!BuildFullName(group, name, fullName)) {
        return nullptr;
    }
    const int index = IndexOf(fullName);
    return index < 0 ? nullptr : layers_[index].get();
}

Layer* LayerManager::GetLayerAt(int index) const {
    if (index < 0 || index >= static_cast<int>(layers_.size())) {
        return nullptr;
    }
    return layers_[index].get();
}

int LayerManager::RemoveLayer(const std::string& group, const std::string& name) {
    return RemoveLayerByPointer(FindLayer(group, name));
}

int LayerManager::RemoveLayerByPointer(Layer* layer) {
    if (layer == nullptr) {
        return 0;
    }
    // The pointer is only compared, not followed, so one that is no longer in the list just gives
    // 0.
    for (auto it = layers_.begin(); it != layers_.end(); ++it) {
        if (it->get() == layer) {
            layers_.erase(it);
            // Comparing with drawnOrder_ would not be enough: after a removal and an addition the
            // count is the same, and the new layer may even have been allocated at the old one's
            // address.
            mustDraw_ = true;
            return 1;
        }
    }
    return 0;
}

int LayerManager::SetLayerVisible(const std::string& group, const std::string& name,
                                  bool visible) {
    Layer* layer = FindLayer(group, name);
    if (layer == nullptr) {
        return -1;
    }
    layer->SetVisible(visible);
    return 0;
}

int LayerManager::SetLayerDepth(const std::string& group, const std::string& name, int depth) {
    Layer* layer = FindLayer(group, name);
    if (layer == nullptr) {
        return -1;
    }
    layer->SetDepth(depth);
    // This exact double loop, not a stable sort: layers of equal depth may
    // change places from one sort to the next, and the screens rely on the
    // order it gives.
    const size_t n = layers_.size();
    // Ends with the lowest depth first, so higher depths are drawn later and on top. With A2, B2,
    // C1 the first two passes change nothing; in the third C1 swaps with A2, giving C1, B2, A2, so
    // A and B have changed places although their depths are equal.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < n; ++j) {
            if (layers_[i]->GetDepth() < layers_[j]->GetDepth()) {
                std::swap(layers_[i], layers_[j]);
            }
        }
    }
    return 0;
}

DisplayMapping LayerManager::ComputeDisplayMapping(bool fullScreen, bool desktopResolution,
                                                   int clientWidth, int clientHeight,
                                                   int desktopWidth, int desktopHeight) {
    DisplayMapping m;
    if (!fullScreen) {
        // Only the width sets the scale.
        m.windowed = true;
        // The offsets stay 0. A client 800 pixels wide gives a scale of 800 / 1024 = 0.78125,
        // whatever its height.
        m.backBufferWidth = clientWidth;
        m.backBufferHeight = clientHeight;
        m.scale = static_cast<float>(clientWidth) / static_cast<float>(kLogicalWidth);
        return m;
    }
    m.windowed = false;
    if (desktopResolution || desktopHeight < kLogicalHeight) {
        m.backBufferWidth = desktopWidth;
        m.backBufferHeight = desktopHeight;
        // The height is tried first. On 1920 x 1080 the scale is 1080 / 768 = 1.40625, the picture
        // is 1440 wide and fits, and offsetX becomes (1920 - 1440) / 2 = 240.
        m.scale = static_cast<float>(desktopHeight) / static_cast<float>(kLogicalHeight);
        if (static_cast<int>(static_cast<float>(kLogicalWidth) * m.scale) > desktopWidth) {
            // Too wide at that scale, so the width decides. On 1280 x 1024 the height would give a
            // picture 1365 wide; the scale becomes 1.25, the picture is 960 high and offsetY is
            // 32.
            m.scale = static_cast<float>(desktopWidth) / static_cast<float>(kLogicalWidth);
            m.offsetX = 0;
            m.offsetY = (desktopHeight -
                         static_cast<int>(static_cast<float>(kLogicalHeight) * m.scale)) /
                        2;
        } else {
            m.offsetX =
                (desktopWidth - static_cast<int>(static_cast<float>(kLogicalWidth) * m.scale)) /
                2;
            m.offsetY = 0;
        }
        return m;
    }
    // Scale 1 and offsets 0 are kept from the defaults: a logical pixel is a back-buffer pixel.
    m.backBufferWidth = kLogicalWidth;
    m.backBufferHeight = kLogicalHeight;
    return m;
}

int LayerManager::ComputeLetterboxBars(const DisplayMapping& mapping, WindowRect bars[2]) {
    const int width = mapping.backBufferWidth;
    const int height = mapping.backBufferHeight;
    // The same truncation as in ComputeDisplayMapping, so the bars meet the picture's edges
    // exactly.
    const int pictureWidth = static_cast<int>(static_cast<float>(kLogicalWidth) * mapping.scale);
    const int pictureHeight =
        static_cast<int>(static_cast<float>(kLogicalHeight) * mapping.scale);
    if (mapping.offsetX < 1) {
        if (mapping.offsetY < 1) {
            return 0;
        }
        bars[0] = WindowRect{0, 0, width, mapping.offsetY};
        bars[1] = WindowRect{0, mapping.offsetY + pictureHeight, width, height};
        return 2;
    }
    // At most one offset is above 0 in a computed mapping, so side bars take the full height. The
    // second bar runs to the edge and takes an odd pixel: with a width of 1921 and a picture of
    // 1440, the bars are 240 and 241 wide.
    bars[0] = WindowRect{0, 0, mapping.offsetX, height};
    bars[1] = WindowRect{mapping.offsetX + pictureWidth, 0, width, height};
    return 2;
}

WindowPlacement LayerManager::ComputeWindowPlacement(const WindowRect& workArea,
                                                     const FrameMetrics& metrics) {
    const int w = workArea.Width();
    const int h = workArea.Height();
    const float availableWidth = static_cast<float>(w - 2 * metrics.cxDlgFrame);
    // The 5 is the gap kept above the window, the same one added to p.y below.
    const float availableHeight =
        static_cast<float>(h - (metrics.cyCaption + 2 * metrics.cyDlgFrame + 5));
    float clientWidth;
    float clientHeight;
    // The limit lies a little under 4:3, so a ratio between 1.32 and 1.333 still takes the height
    // branch, and its client comes out slightly wider than the width available.
    if (availableWidth / availableHeight < 1.32f) {
        clientWidth = availableWidth;
        clientHeight = availableWidth * 3.0f / 4.0f;
    } else {
        clientHeight = availableHeight;
        clientWidth = availableHeight * 4.0f / 3.0f;
    }
    // For a work area of 1920 x 1040 at the origin, frame sizes of 3 and a caption of 20, the
    // available height is 1009. The client is 1345 x 1009 and the window 1351 x 1035 at (287, 5),
    // so it ends exactly at the bottom, 1040.
    WindowPlacement p;
    p.clientWidth = static_cast<int>(clientWidth);
    p.clientHeight = static_cast<int>(clientHeight);
    p.x = workArea.left + (w - p.clientWidth) / 2;
    p.y = workArea.top + 5;
    p.width = static_cast<int>(static_cast<float>(2 * metrics.cxDlgFrame) + clientWidth);
    p.height = static_cast<int>(
        static_cast<float>(2 * metrics.cyDlgFrame + metrics.cyCaption) + clientHeight);
    // The rule centres the client, not the frame: a frame that would reach
    // past the work area's right edge that way moves back inside it.
    p.x = std::max(workArea.left, std::min(p.x, workArea.right - p.width));
    return p;
}

void LayerManager::ApplyScreenForm(bool desktopResolution) {
    if (!fullScreen_) {
        return;
    }
    ScreenMode wanted = ScreenMode::FullScreenDesktop;
    if (!desktopResolution && !lowDesktop_ && Window::OffersDisplayMode(kLogicalWidth, kLogicalHeight)) {
        wanted = ScreenMode::FullScreenSwitched;
    }
    window_.SetScreenMode(wanted, kLogicalWidth, kLogicalHeight);
}

bool LayerManager::DrawsAtDesktopSize() const {
    // Asks the window which form it has, not which one was requested, since a switch may not have
    // taken place.
    return fullScreen_ && window_.GetScreenMode() != ScreenMode::FullScreenSwitched;
}

int LayerManager::BuildPresentParameters() {
    // Queried into locals, so that a failed query leaves the last known desktop size in force.
    int width = desktopWidth_;
    int height = desktopHeight_;
    if (Window::GetDesktopMode(width, height)) {
        desktopWidth_ = width;
        desktopHeight_ = height;
    }
    params_ = PresentParameters{};
    // The form the screen took decides: a display that did not switch to
    // 1024 x 768 is drawn on at its own size, as with the desktop option.
    mapping_ = ComputeDisplayMapping(fullScreen_, DrawsAtDesktopSize(), clientRect_.Width(), clientRect_.Height(),
                                     desktopWidth_, desktopHeight_);
    params_.windowed = mapping_.windowed;
    params_.backBufferWidth = mapping_.backBufferWidth;
    params_.backBufferHeight = mapping_.backBufferHeight;
    // These two values suit the hardware device; the software paths overwrite both after this call
    // and must do so again each time the parameters are rebuilt.
    params_.vsync = true;
    params_.lockableBackBuffer = false;
    return 0;
}

void LayerManager::UseHardwareDevice(std::unique_ptr<HardwareRenderDevice> device) {
    // Taken before the move, which leaves the argument null.
    hardware_ = device.get();
    device_ = std::move(device);
}

void LayerManager::UseSoftwareDevice(std::unique_ptr<RenderDevice> device) {
    // The raw pointer is cleared first, so it does not outlive the hardware device that the
    // assignment may destroy. A null argument simply releases the device.
    hardware_ = nullptr;
    device_ = std::move(device);
}

// Returns 1 for a hardware device, 0 for a software one and -1 for none. The constructor does not
// look at the result; a null device_ makes the frame methods return at once.
int LayerManager::CreateDevice() {
    UseSoftwareDevice(nullptr);  // none yet
    if (!Window::GetDesktopMode(desktopWidth_, desktopHeight_)) {
        return -1;
    }
    // Must be known before ApplyScreenForm, which does not ask for the 1024 x 768 mode on a low
    // desktop.
    lowDesktop_ = desktopHeight_ < kLogicalHeight;
    // The screen takes its form first: the back buffer is made for it.
    ApplyScreenForm(desktopResolution_);
    BuildPresentParameters();
    std::unique_ptr<HardwareRenderDevice> hardware = HardwareRenderDevice::Create(window_, params_);
    // A device refused at the desktop's size is tried once more with the form used without the
    // desktop option; the parameters are rebuilt because the form may have changed.
    if (hardware == nullptr && desktopResolution_) {
        ApplyScreenForm(false);
        BuildPresentParameters();
        hardware = HardwareRenderDevice::Create(window_, params_);
    }
    if (hardware == nullptr) {
        return CreateSoftwareDevice();
    }
    UseHardwareDevice(std::move(hardware));
    return 1;
}

int LayerManager::CreateSoftwareDevice() {
    // A full-screen device takes the whole screen whichever device it is; the
    // mouse maps the pointer by that.
    ApplyScreenForm(false);
    BuildPresentParameters();
    params_.vsync = false;
    // DrawLayers locks the back buffer so that the layers can write their pixels into it.
    params_.lockableBackBuffer = true;
    UseSoftwareDevice(RenderDevice::Create(window_, RenderDevice::Kind::Software, params_));
    if (device_ == nullptr) {
        return -1;
    }
    return 0;
}

void LayerManager::ResetMasks() {
    // The hardware device redraws whole frames, so its masks are kept empty.
    if (device_ == nullptr || hardware_ != nullptr) {
        masks_.Resize(0, 0);
        return;
    }
    if (masks_.width != device_->BackBufferWidth() ||
        masks_.height != device_->BackBufferHeight()) {
        masks_.Resize(device_->BackBufferWidth(), device_->BackBufferHeight());
    }
    // Even at an unchanged size, everything is marked, so that the next frame composites the full
    // back buffer after a device was made or reset.
    masks_.MarkAll();
}

bool LayerManager::FrameChanged() {
    // The size test also guards the loop below, which indexes drawnOrder_ by positions in layers_.
    if (mustDraw_ || drawnOrder_.size() != layers_.size()) {
        return true;
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        // The remembered pointers may belong to layers already deleted, so they are only compared,
        // never followed.
        if (drawnOrder_[i] != layers_[i].get() || layers_[i]->ChangedSinceDrawn()) {
            return true;
        }
    }
    return false;
}

void LayerManager::BeginFrame() {
    if (device_ == nullptr) {
        return;
    }
    // Stays in force until the next BeginFrame. The software device does not skip frames; it saves
    // work through the masks instead.
    skipFrame_ = hardware_ != nullptr && !FrameChanged();
    if (skipFrame_) {
        return;
    }
    // The software back buffer must keep its contents, because only marked pixels are composited
    // again.
    if (hardware_) {
        device_->Clear(0x00000000u);
    }
    device_->BeginScene();
}

void LayerManager::DrawLayers() {
    if (device_ == nullptr || skipFrame_) {
        return;
    }
    if (hardware_) {
        // Done before the test for an empty list, so that a frame without layers is also recorded
        // as drawn and can be skipped next time.
        drawnOrder_.clear();
        for (auto& layer : layers_) {
            layer->Draw();
            layer->NoteDrawn();
            drawnOrder_.push_back(layer.get());
        }
        mustDraw_ = false;
    }
    if (layers_.empty()) {
        return;
    }
    if (!hardware_ && device_->LockBackBuffer(backBufferLock_)) {
        for (auto& layer : layers_) {
            layer->Draw();
        }
        device_->UnlockBackBuffer();
        // Emptied so that GetBackBufferLock does not go on handing out a description of memory
        // that is no longer locked.
        backBufferLock_ = BackBufferLock{};
    }
    // After the layers, so that quads reaching outside the logical screen are
    // cut off. Not when only a low desktop forced the desktop size.
    if (DrawsAtDesktopSize() && (desktopResolution_ || !lowDesktop_)) {
        WindowRect bars[2];
        const int count = ComputeLetterboxBars(mapping_, bars);
        for (int i = 0; i < count; ++i) {
            device_->ClearRect(bars[i].left, bars[i].top, bars[i].right, bars[i].bottom,
                               0x00000000u);
        }
    }
}

void LayerManager::EndFrame() {
    if (device_ == nullptr || skipFrame_) {
        return;
    }
    for (auto& layer : layers_) {
        layer->UnlockVertices();
    }
    device_->EndScene();
}

void LayerManager::Present() {
    if (device_ == nullptr) {
        return;
    }
    // The software device copies only the rows the layers marked.
    const DeviceResult result = !hardware_   ? device_->Present(DirtyRows{masks_.rows.data(), masks_.height})
                                : skipFrame_ ? hardware_->PresentUnchanged()
                                             : hardware_->Present();
    if (!hardware_) {
        // Wiped only after Present, which was given a pointer into these rows. It must also come
        // before TryReset, whose success marks everything again.
        masks_.ClearAll();
    }
    if (result == DeviceResult::Ok) {
        return;
    }
    TryReset(false);
}

bool LayerManager::TryReset(bool force) {
    // The wait comes before each attempt, forced or not, so a device that stays lost does not keep
    // the caller spinning.
    Clock::SleepMs(kLostDeviceWaitMs);
    for (auto& layer : layers_) {
        layer->Disable();
    }
    if (device_ == nullptr) {
        return false;
    }
    // The layers are already disabled here, and an early return leaves them so until a later
    // RebuildDevice succeeds.
    if (!force && device_->TestCooperativeLevel() != DeviceResult::DeviceNotReset) {
        return false;
    }
    return RebuildDevice();
}

bool LayerManager::RebuildDevice() {
    ApplyScreenForm(desktopResolution_);
    BuildPresentParameters();
    if (!hardware_) {
        params_.vsync = false;
        params_.lockableBackBuffer = true;
    }
    // By now mapping_ already follows the client, even when there is no device to reset.
    if (device_ == nullptr) {
        return false;
    }
    if (!device_->Reset(params_)) {
        // As a lost device: nothing is drawn until a reset succeeds.
        for (auto& layer : layers_) {
            // Needed here too, since FitToClient calls this method directly, without the disabling
            // done in TryReset.
            layer->Disable();
        }
        return false;
    }
    for (auto& layer : layers_) {
        layer->Enable();
    }
    ResetMasks();
    // The layers and their order may be just as before, so FrameChanged would not see by itself
    // that the picture has to be drawn again.
    mustDraw_ = true;
    return true;
}

int LayerManager::ResetDevice(bool force) {
    return TryReset(force) ? 1 : 0;
}

int LayerManager::SetDisplayMode(bool fullScreen, bool desktopResolution) {
    // Stored first because the form, the mapping and the window placement below all read them.
    // They keep the new values even when all resets fail.
    fullScreen_ = fullScreen;
    desktopResolution_ = desktopResolution;
    // Full screen takes its form with the reset. A window is given its place
    // and size first, so that the back buffer is made for the client it has.
    if (!fullScreen) {
        window_.SetScreenMode(ScreenMode::Windowed, 0, 0);
        PositionWindow();
        clientRect_ = window_.GetClientRect();
    }
    bool reset = false;
    // Each attempt waits 500 ms in TryReset, so the call blocks for half a second at best and for
    // five seconds or more when all ten fail.
    for (int attempt = 0; attempt < kModeChangeAttempts && !reset; ++attempt) {
        reset = ResetDevice(true) == 1;
    }
    if (!reset) {
        return -1;
    }
    // In a window the frame sizes may have become known in the meantime; the window is placed
    // again, and the device is rebuilt once more if its client changed.
    PlaceWindow();
    return 1;
}

void LayerManager::PlaceWindow() {
    PositionWindow();
    FitToClient();
}

void LayerManager::PositionWindow() {
    WindowRect workArea;
    // Without a work area there is nothing to compute a place from, so the window is left as it
    // is.
    if (!Window::GetWorkArea(workArea)) {
        return;
    }
    // The frame sizes the window manager said, once it has.
    const WindowPlacement p = ComputeWindowPlacement(workArea, Window::GetFrameMetrics());
    window_.SetPosition(p.x, p.y, p.width, p.height);
    window_.Show();
    if (fullScreen_) {
        // It covers the screen already; iconifying and restoring it would
        // give a switched display the desktop's own mode back.
        window_.Raise();
    }
}

bool LayerManager::FitToClient() {
    if (fullScreen_) {
        return false;
    }
    const WindowRect client = window_.GetClientRect();
    // Only the size counts: a window that was merely moved needs no new back buffer.
    if (client.Width() == clientRect_.Width() && client.Height() == clientRect_.Height()) {
        return false;
    }
    // Stored before the rebuild, which computes the mapping from it. The result of the rebuild is
    // not passed on: the mapping has changed even if the reset failed.
    clientRect_ = client;
    RebuildDevice();
    return true;
}

std::shared_ptr<PictureBatch> LayerManager::PredecodeImages(const std::vector<std::string>& paths) {
    if (!decodePool_) {
        decodePool_ = std::make_unique<DecodePool>(DecodePool::ThreadsForCores(std::thread::hardware_concurrency()));
    }
    // The list holds weak pointers, so the caller alone decides how long a batch lives; entries
    // whose batch is gone are dropped here and in DecodeImage.
    std::erase_if(batches_, [](const std::weak_ptr<PictureBatch>& batch) { return batch.expired(); });
    std::shared_ptr<PictureBatch> batch = decodePool_->Decode(paths);
    batches_.push_back(batch);
    return batch;
}

bool LayerManager::DecodeImage(const std::string& path, Image& out) {
    std::erase_if(batches_, [](const std::weak_ptr<PictureBatch>& batch) { return batch.expired(); });
    // The newest first: a construction made inside another takes what it
    // listed itself before what the outer one listed.
    for (auto weak = batches_.rbegin(); weak != batches_.rend(); ++weak) {
        // The lock keeps the batch alive while a picture is taken from it; one that has already
        // gone counts as not listing the path.
        const std::shared_ptr<PictureBatch> batch = weak->lock();
        const PictureBatch::Take take = batch ? batch->TakePicture(path, out) : PictureBatch::Take::NotListed;
        if (take == PictureBatch::Take::Decoded) {
            ++pictureCounts_.fromBatch;
            return true;
        }
        // A failure found by the batch is final: neither an older batch nor a second decoding here
        // is tried.
        if (take == PictureBatch::Take::Failed) {
            ++pictureCounts_.failedInBatch;
            return false;
        }
    }
    // No live batch had the picture, so the file is read and decoded on the calling thread, which
    // waits for it. The count goes up even if that fails.
    ++pictureCounts_.decodedHere;
    return ImageDecoder::DecodeFile(path, out);
}
