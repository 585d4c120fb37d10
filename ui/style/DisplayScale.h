// The screen scale ratio and the size rules built on it. Every form is drawn for 96 DPI; these
// functions say how much larger it is to be on the primary monitor. GUI thread only.
#pragma once

// True when the OS version is above 8.1, where the per-monitor DPI query exists. Logs the
// version it read.
bool checkVersionOver8Point1();

// The primary monitor's horizontal DPI divided by 96. Asks the system on every call.
double DisplayScale();

// How much a dialog or popup grows: slightly less than the ratio, more so in height.
struct DialogFactors
{
    double width;
    double height;
};
DialogFactors dialogFactors(double ratio);

// A width measured at the last applied scale, adapted to ratio: width / appliedScale * ratio.
int relativeWidth(int width, double ratio);
