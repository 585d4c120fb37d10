// The process-wide settings cache.
#include "mainwindow/CameraSettingCache.h"

CameraSettingCache &CameraSettingCache::instance()
{
    static CameraSettingCache *cache = new CameraSettingCache;
    return *cache;
}
