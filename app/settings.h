// Her settings file, for what is hers to choose about how the program starts
// rather than about her data (which lives in the data file):
// $XDG_CONFIG_HOME/lirabel/lirabel.conf, else ~/.config/lirabel/lirabel.conf.
// Lines of the form name=value; a line beginning with '#' is a comment. The
// one setting so far is scale, the window's whole factor (platform/display.h).
// Start reading at ReadScaleSetting.
#pragma once

#include <string>

// The settings file's path, lirabel/lirabel.conf in her config folder
// (UserBaseFolder); empty without a home.
std::string SettingsFilePath();

// The whole factor the settings file asks for, 1..SCREEN_SCALE_LARGEST, or 0
// when the file, or a scale line in it, is missing. A value that is no such
// number is told on standard error and counts as missing.
int ReadScaleSetting();

// The text as a factor 1..SCREEN_SCALE_LARGEST (decimal digits only), else 0.
int ParseScale(const char* text);
