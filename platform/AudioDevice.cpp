/*
 * Checks a sound's format field by field; 16-bit stereo, for example, needs a blockAlign of 2 * 16
 * / 8 = 4.
 */
#include "platform/AudioDevice.h"

bool AudioDevice::IsSupportedFormat(const WaveFormat& format)
{
    if (format.formatTag != 1) return false;
    if (format.channels != 1 && format.channels != 2) return false;
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) return false;
    return format.samplesPerSec >= 1 && format.samplesPerSec <= 200000;
}
