// The program's resource ids of its images, written once for the resource
// script (icons.rc, lirabel.rc include this file), the views and the tests.
// Plain #define lines, since the resource compiler reads those.
#pragma once

// Icons.
#define IDI_PROGRAM 101      // 16 x 16, the program's icon
#define IDI_KEY 108          // 16 x 16, the unlock dialog's key
#define IDI_GIRL 110         // 9 x 9, female sign
#define IDI_BOY 111          // 9 x 9, male sign
#define IDI_AVOID 112        // 9 x 9, red exclamation mark
#define IDI_CONCEIVE 113     // 9 x 9, red heart
#define IDI_NOTE 114         // 9 x 17, grey pen nib
#define IDI_TEMPERATURE 115  // 9 x 17, grey thermometer

// Bitmaps: strips of 16 x 16 button images.
#define IDR_MENUBAR_IMAGES 121     // the six menu-bar buttons
#define IDR_COMMANDBAR_IMAGES 122  // the seven command-bar buttons
