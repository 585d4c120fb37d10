// The reading order of the camera's current values and their log lines.
#include "mainwindow/CurrentValueReader.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "capture/UvcStream.h"
#include "capture/dsv.h"
#include "mainwindow/CameraSettingCache.h"
#include "uvcxu/UVCXUCommand.h"

#include <cstring>

namespace {

// The power-line frequency, on the kernel-streaming path.
constexpr int PowerLineFrequency = 13;

// The text fields are NUL-padded, not always terminated.
int textLength(const char (&field)[CameraSettingCache::TextSize])
{
    // strnlen stops at the field's end, so a full 60-byte field with no NUL gives 60, and the %.*s
    // logs below print at most that many bytes.
    return static_cast<int>(strnlen(field, sizeof field));
}

} // namespace

void CurrentValueReader::read(UvcStream &stream)
{
    Log::printf("getDefaultValue\n");
    // The stream's mode list replaces AppConfig's before any setting is read.
    AppConfig::instance().resolutionList = stream.getList();
    Log::printf("resolution end\n");

    UvcCamera &camera = *stream.getCamera();
    UVCXUCommand &xu = UVCXUCommand::instance();
    CameraSettingCache &cache = CameraSettingCache::instance();

    // Each assignment is an atomic store into the cache; the log lines read the values back with
    // load(), because an atomic cannot be passed through printf's variable arguments.
    cache.zoom = camera.getValue(DSV_ZOOM);
    cache.pan = camera.getValue(DSV_PAN);
    cache.tilt = camera.getValue(DSV_TILT);
    Log::printf("\n--------getDefaultValue zoom: %d ,pan:%d, tilt: %d --------\n",
        cache.zoom.load(), cache.pan.load(), cache.tilt.load());

    // The same exposure control gives two fields: its auto flag becomes expMode (1 for automatic)
    // and its value becomes expTime.
    cache.expMode = camera.getAutoFlag(DSV_EXPOSURE);
    cache.gain = camera.getValue(DSV_GAIN);
    cache.expTime = camera.getValue(DSV_EXPOSURE);
    Log::printf("\n--------getDefaultValue exp: %d ,gain:%d, expTime: %d --------\n",
        cache.expMode.load(), cache.gain.load(), cache.expTime.load());

    // White balance is split the same way: the auto flag into wbMode, the value into wbValue.
    cache.wbMode = camera.getAutoFlag(DSV_WHITEBALANCE);
    cache.wbValue = camera.getValue(DSV_WHITEBALANCE);
    Log::printf("\n--------getDefaultValue wb: %d ,wbValue:%d --------\n", cache.wbMode.load(),
        cache.wbValue.load());

    // The auto-frame settings go through the vendor extension unit, not the camera's standard
    // controls.
    cache.autoFrame = xu.getAutoFrame();
    cache.autoFrameSensitive = xu.getAutoFrameSensitive();
    cache.autoFrameZoomLevel = xu.getAutoFrameZoomLevel();
    Log::printf("\n--------getDefaultValue autoFrame: %d--------\n", cache.autoFrame.load());

    cache.brightness = camera.getValue(DSV_BRIGHTNESS);
    cache.contrast = camera.getValue(DSV_CONTRAST);
    cache.hue = camera.getValue(DSV_HUE);
    cache.saturation = camera.getValue(DSV_SATURATION);
    cache.sharpness = camera.getValue(DSV_SHARPNESS);
    cache.gamma = camera.getValue(DSV_GAMMA);
    cache.backlight = camera.getValue(DSV_BACKLIGHTCOMPENSATION);
    // HDR and LCD also come from the extension unit, although they are logged with the standard
    // image controls.
    cache.hdr = xu.getHdr();
    cache.lcd = xu.getLcd();
    Log::printf("\n--------getDefaultValue brightness: %d ,contract:%d, hue: %d --------\n",
        cache.brightness.load(), cache.contrast.load(), cache.hue.load());
    Log::printf("--------getDefaultValue saturation: %d ,sharpness:%d, gamma: %d --------\n",
        cache.saturation.load(), cache.sharpness.load(), cache.gamma.load());
    Log::printf("--------getDefaultValue backlight: %d ,hdr:%d--------\n", cache.backlight.load(),
        cache.hdr.load());
    Log::printf("--------getDefaultValue lcd: %d--------\n", cache.lcd.load());

    // Anti-flicker is read as kernel-streaming property 13, not through a standard control
    // identifier.
    cache.frequency = camera.getKsValue(PowerLineFrequency);
    Log::printf("\n--------getDefaultValue frequency: %d--------\n", cache.frequency.load());

    cache.trackingActive = xu.getTrackingActive();
    Log::printf(
        "\n--------getDefaultValue TrackingActive: %d--------\n", cache.trackingActive.load());

    // These fill the cache's fixed buffers in place; the log then bounds each text by textLength.
    xu.getFwVersion(cache.fwVer);
    xu.getSerialNumber(cache.sn);
    xu.getCameraInfo(cache.info);
    Log::printf("\n--------getDefaultValue fwVer: %.*s ,sn:%.*s --------\n",
        textLength(cache.fwVer), cache.fwVer, textLength(cache.sn), cache.sn);
    // Only byte 0 of the info block is logged: the flag for a USB port that cannot power HDR.
    Log::printf("\n--------getDefaultValue info: %d --------\n", cache.info[0]);
}
