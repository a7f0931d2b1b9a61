/*
 * Picks the device class for the requested kind; when hardware fails, software is not tried in its
 * place.
 */
#include "platform/RenderDevice.h"

#include "platform/HardwareRenderDevice.h"
#include "platform/SoftwareRenderDevice.h"

std::unique_ptr<RenderDevice> RenderDevice::Create(Window& window, Kind kind, const PresentParameters& params) {
    if (kind == Kind::Hardware) {
        return HardwareRenderDevice::Create(window, params);
    }
    return SoftwareRenderDevice::Create(window, params);
}
