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
