// The two items of the program's shell state that the views read. They are
// defined and set by the program's start-up code before any view exists;
// tests and benchmarks that use the views without the program define them
// themselves.
#pragma once

#include "platform/locale.h"
#include "platform/types.h"

// The program's own module: window classes and the icons come from it.
extern HINSTANCE ProgramInstance;

// The user's locale, read once at start: first day of the week, day names,
// number form of the chart's labels.
extern LCID UserLocale;
