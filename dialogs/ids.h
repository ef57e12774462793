// The numbers of the dialogs' templates, controls and messages, as the
// resource script gives them. Only the dialogs and their tests include this;
// the entry points in the other headers need none of it.
#pragma once

#include "platform/types.h"

// Templates.
inline constexpr UINT IDD_ABOUT = 107;
inline constexpr UINT IDD_PREFERENCES = 108;
inline constexpr UINT IDD_SECURITY = 109;
inline constexpr UINT IDD_UNLOCK = 112;
inline constexpr UINT IDD_DAYENTRY = 113;
inline constexpr UINT IDD_GOTODATE = 114;
inline constexpr UINT IDD_HELP = 123;

// The buttons every dialog has: "Done" and "Cancel".
inline constexpr int IDM_DONE = 40023;
inline constexpr int IDM_CANCEL = 40021;

// Day entry: the six flag boxes 1011..1016 in the order of the FLAG_ bits.
inline constexpr int IDC_FLAG_FIRST = 1011;
inline constexpr int IDC_FLUID = 1017;
inline constexpr int IDC_TEMPERATURE = 1003;
inline constexpr int IDC_TEMPERATURE_UNIT = 1020;
inline constexpr int IDC_NOTE = 1023;

// Preferences.
inline constexpr int IDC_CYCLE_LENGTH = 1001;
inline constexpr int IDC_FERTILE_PERIOD = 1003;
inline constexpr int IDC_MENSTRUAL_PERIOD = 1004;
inline constexpr int IDC_LUTEAL_PHASE_LENGTH = 1005;
inline constexpr int IDC_GOAL = 1002;
inline constexpr int IDC_TEMPERATURE_FORMAT = 1007;

// Security and unlock.
inline constexpr int IDC_PASSWORD = 1009;
inline constexpr int IDC_PASSWORD_AGAIN = 1010;
inline constexpr int IDC_REQUIRE_PASSWORD = 1011;
inline constexpr UINT IDMB_UNLOCK = 104;

// Go to date, help and About.
inline constexpr int IDC_DATE_PICKER = 1021;
inline constexpr int IDC_HELP_VIEWER = 1025;
inline constexpr int IDC_VERSION = 1031;

// String table.
inline constexpr UINT IDS_CYCLE_LENGTH_RANGE = 40020;
inline constexpr UINT IDS_MENSTRUAL_PERIOD_RANGE = 40022;
inline constexpr UINT IDS_FERTILE_PERIOD_RANGE = 40023;
inline constexpr UINT IDS_LUTEAL_PHASE_RANGE = 40026;
inline constexpr UINT IDS_CELSIUS = 40027;
inline constexpr UINT IDS_FAHRENHEIT = 40028;
inline constexpr UINT IDS_PASSWORDS_DIFFER = 40029;
inline constexpr UINT IDS_PASSWORD_TOO_LONG = 40030;
inline constexpr UINT IDS_WRONG_PASSWORD = 40035;
inline constexpr UINT IDS_NO_TEMPERATURE = 40047;
inline constexpr UINT IDS_HELP_MISSING = 40065;
