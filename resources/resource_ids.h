// The program's resource ids, written once for the resource script (lirabel.rc,
// icons.rc and the language modules include this file), the program, its
// views and dialogs, and the tests. Plain #define lines, since the resource
// compiler reads those (tools/rc/tokens.cpp). Strings, commands and controls
// have numbers of their own each, so the same number may stand in two groups.
#pragma once

// ---- Icons ----------------------------------------------------------------------------
#define IDI_PROGRAM 101      // 16 x 16, the program's icon
#define IDI_KEY 108          // 16 x 16, the unlock dialog's key
#define IDI_GIRL 110         // 9 x 9, female sign
#define IDI_BOY 111          // 9 x 9, male sign
#define IDI_AVOID 112        // 9 x 9, red exclamation mark
#define IDI_CONCEIVE 113     // 9 x 9, red heart
#define IDI_NOTE 114         // 9 x 17, grey pen nib
#define IDI_TEMPERATURE 115  // 9 x 17, grey thermometer

// ---- Bitmaps: strips of 16 x 16 button images ------------------------------------------
#define IDB_MENUBAR_IMAGES 121     // the six menu-bar buttons
#define IDB_COMMANDBAR_IMAGES 122  // the seven command-bar buttons

// ---- Menus and menu-bar descriptors (a menu and its menu bar share the number) --------
#define IDR_MAINMENUBAR 102
#define IDMB_UNLOCK 104

// ---- Dialog templates --------------------------------------------------------------------
#define IDD_ABOUT 107
#define IDD_PREFERENCES 108
#define IDD_SECURITY 109
#define IDD_UNLOCK 112
#define IDD_DAYENTRY 113
#define IDD_GOTODATE 114
#define IDD_HELP 123
#define IDD_CYCLEHISTORY 130

// ---- Commands of the menus and bars -------------------------------------------------------
#define IDM_VIEWMENU 40004
#define IDM_CALENDAR 40006
#define IDM_CHART 40007
#define IDM_EXIT 40009
#define IDM_MAINMENU 40010
#define IDM_TODAY 40012
#define IDM_GOTODATE 40014
#define IDM_SECURITY 40016
#define IDM_ABOUT 40018
#define IDM_PREFERENCES 40025
#define IDM_HELP 40029
#define IDM_STARTCYCLE 40036
#define IDM_CLEARDB 40038
#define IDM_TEMPERATURESHIFT 40200  // View: the chart's temperature shift on or off
#define IDM_CYCLEHISTORY 40201      // Menu: the Cycle History dialog
// The buttons every dialog has: "Done" and "Cancel".
#define IDM_DONE 40023
#define IDM_CANCEL 40021

// The command bar's buttons.
#define IDB_EDITDAY 1004
#define IDB_FIRSTMONTH 1005
#define IDB_PREVMONTH 1006
#define IDB_NEXTMONTH 1007
#define IDB_LASTMONTH 1008

// ---- The main window's child windows and controls --------------------------------------
#define IDC_CALENDAR 10001
#define IDC_CHART 10002
#define IDC_COMMANDBAR 10003
#define IDC_MONTHCOMBO 10004
#define IDC_YEAREDIT 10005
#define IDC_YEARSPIN 10006

// ---- The dialogs' controls ----------------------------------------------------------------
// Day entry: the six flag boxes in the order of the FLAG_ bits.
#define IDC_FLAG_DOCTOR 1011
#define IDC_FLAG_CRAMPS 1012
#define IDC_FLAG_PMS 1013
#define IDC_FLAG_LOVE 1014
#define IDC_FLAG_PROTECTION 1015
#define IDC_FLAG_SECRET 1016
#define IDC_FLAG_FIRST IDC_FLAG_DOCTOR
#define IDC_FLUID 1017
#define IDC_TEMPERATURE 1003
#define IDC_TEMPERATURE_UNIT 1020
#define IDC_NOTE 1023

// Preferences.
#define IDC_CYCLE_LENGTH 1001
#define IDC_FERTILE_PERIOD 1003
#define IDC_MENSTRUAL_PERIOD 1004
#define IDC_LUTEAL_PHASE_LENGTH 1005
#define IDC_GOAL 1002
#define IDC_TEMPERATURE_FORMAT 1007

// Security and unlock.
#define IDC_PASSWORD 1009
#define IDC_PASSWORD_AGAIN 1010
#define IDC_REQUIRE_PASSWORD 1011

// Go to date, help and About.
#define IDC_DATE_PICKER 1021
#define IDC_HELP_VIEWER 1025
#define IDC_VERSION 1031
#define IDC_ABOUT_PURPOSE 1032
#define IDC_ABOUT_PRIVACY 1033

// Cycle history: her cycles, the figures over them, and the button that
// offers their median as the cycle length.
#define IDC_CYCLE_LIST 1100
#define IDC_CYCLE_FIGURES 1101
#define IDC_USE_MEDIAN 1102

// ---- Strings ----------------------------------------------------------------------------
#define IDS_APPTITLE 1  // also how a second launch finds the running program
#define IDS_DONE 301
#define IDS_CANCEL 302
#define IDS_VIEWMENU 40005
#define IDS_MAINMENU 40011

// The goals, in the order of the preferences' drop-down list.
#define IDS_GOAL_AVOID 40013
#define IDS_GOAL_CONCEIVE 40015
#define IDS_GOAL_GIRL 40017
#define IDS_GOAL_BOY 40019

// Messages of the dialogs.
#define IDS_CYCLE_LENGTH_RANGE 40020
#define IDS_MENSTRUAL_PERIOD_RANGE 40022
#define IDS_FERTILE_PERIOD_RANGE 40023
#define IDS_LUTEAL_PHASE_RANGE 40026
#define IDS_CELSIUS 40027
#define IDS_FAHRENHEIT 40028
#define IDS_PASSWORDS_DIFFER 40029
#define IDS_PASSWORD_TOO_LONG 40030
#define IDS_WRONG_PASSWORD 40035

// The fluids, in the order of the day entry's drop-down list.
#define IDS_FLUID_DRY 40037
#define IDS_FLUID_SLIGHT_BLEEDING 40039
#define IDS_FLUID_NORMAL_BLEEDING 40040
#define IDS_FLUID_HEAVY_BLEEDING 40041
#define IDS_FLUID_INTERMENSTRUAL 40042
#define IDS_FLUID_CLOUDY_STICKY 40043
#define IDS_FLUID_STRETCHY_WHITE 40044
#define IDS_NO_TEMPERATURE 40047

#define IDS_CLEARDB_CONFIRM 40055

// The menu bar's tooltips, one per image button.
#define IDS_TIP_CALENDAR 40059
#define IDS_TIP_CHART 40060
#define IDS_TIP_TODAY 40061
#define IDS_TIP_EDITDAY 40062
#define IDS_TIP_CLEARDB 40063
#define IDS_TIP_STARTCYCLE 40064
#define IDS_HELP_MISSING 40065
// Go to date with typed text that is no date: %1 what she typed, %2 the date shown.
#define IDS_GOTODATE_NOT_A_DATE 40150
// lirabel --help, on standard output.
#define IDS_USAGE 40151
// The iCalendar export: the calendar's name, the two events' summaries and
// their description (%1 the cycle start, %2 the cycle length, %3 the
// menstrual period, %4 the fertile period, %5 the goal).
#define IDS_ICS_CALENDAR_NAME 40152
#define IDS_ICS_MENSTRUATION 40153
#define IDS_ICS_FERTILE 40154
#define IDS_ICS_BASIS 40155

// What went wrong with her data file (app/report.cpp): the messages, with
// their inserts, and the reasons put into them.
#define IDS_DATAFILE_KEPT_ASIDE 40100   // %1 the kept copy, %2 why unread, %3 the backups folder
#define IDS_DATAFILE_NOT_KEPT 40101     // %1 the data file, %2 why unread, %3 the backups folder, %4 why not moved
#define IDS_DATAFILE_UNREACHABLE 40102  // %1 the data file (a link), %2 the backups folder
#define IDS_DATAFILE_NO_FOLDER 40103    // %1 why, %2 the backups folder
#define IDS_SAVE_FAILED 40104           // %1 the data file, %2 why
#define IDS_SAVE_FAILED_AT_EXIT 40105   // %1 the data file, %2 why
#define IDS_REASON_DISK_FULL 40110
#define IDS_REASON_ACCESS_DENIED 40111
#define IDS_REASON_WRITE_PROTECT 40112
#define IDS_REASON_PATH_NOT_FOUND 40113
#define IDS_REASON_NAME_TOO_LONG 40114
#define IDS_REASON_NO_MEMORY 40115
#define IDS_REASON_DEVICE_ERROR 40116
#define IDS_REASON_LINK_UNREACHABLE 40117
#define IDS_REASON_DAMAGED 40118
#define IDS_REASON_TOO_LARGE 40119
#define IDS_REASON_IS_FOLDER 40120
#define IDS_REASON_TOO_MANY_FILES 40121
#define IDS_REASON_NAME_TAKEN 40122
#define IDS_REASON_OTHER 40123  // %1!u! the system error code

// The Cycle History dialog: the list's column headings and sources, the mark
// of a gap, the figures and the button.
#define IDS_HISTORY_START 40200
#define IDS_HISTORY_DAYS 40201
#define IDS_HISTORY_BLEEDING 40202
#define IDS_HISTORY_SOURCE 40203
#define IDS_HISTORY_MARKED 40204
#define IDS_HISTORY_FROM_DIARY 40205
#define IDS_HISTORY_GAP 40206
#define IDS_HISTORY_FIGURES 40207  // "%d" four times: median, shortest, longest, cycles counted
#define IDS_HISTORY_TOO_FEW 40208
#define IDS_HISTORY_USE_MEDIAN 40209  // "%d": the median
#define IDS_HISTORY_EMPTY 40210
