// Reads what the connected camera is set to: its stream modes into AppConfig and every setting
// the user can change, with its firmware version, serial number and info block, into
// CameraSettingCache. Nothing is written to the camera.
#pragma once

class UvcStream;

class CurrentValueReader
{
public:
    // GUI thread, with the stream open. Logs each group of values as it is read; a standard
    // control that cannot be read is stored as -1.
    static void read(UvcStream &stream);
};
