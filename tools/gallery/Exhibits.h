// The gallery's exhibits, one function per part of the interface. Later parts (the tabs, the
// main window) add their own function here and call it from main().
#pragma once

class Gallery;

// Compiled-in images, the style sample and every custom control in its states.
void addControlExhibits(Gallery &gallery);
// Every dialog and overlay, filled with the texts the program shows.
void addDialogExhibits(Gallery &gallery);
// The Settings tab in manual and automatic modes, and its ePTZ pad.
void addSettingTabExhibits(Gallery &gallery);
// The Mode and Info tabs, and the firmware-update dialogue's windows in order.
void addModeAndInfoTabExhibits(Gallery &gallery);
// The whole main window on the emulated camera: disconnected, connected on each tab, panel
// hidden.
void addMainWindowExhibits(Gallery &gallery);
