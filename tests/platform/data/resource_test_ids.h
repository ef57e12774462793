// Numbers shared by the platform tests and their resource script; the
// compiler reads #define lines, so the tests include this header as well.
#pragma once

#define IDS_LONG 17
#define IDS_UNICODE 18
#define IDS_LINES 19
#define IDS_QUOTE 20
