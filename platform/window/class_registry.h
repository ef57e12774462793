// Inside the layer only: how libraries of window classes (the controls) make
// their classes known to the window manager without the window manager
// calling into them. A library adds a registrar as the process starts; the
// window manager runs every registrar once, the first time a class name is
// not found, so a program creates a "BUTTON" without any set-up of its own.
// And the one way the layer registers a class of its own.
#pragma once

#include "platform/types.h"

namespace platform {

// Registers the layer's class name with procedure and style, unless it is
// registered already. True when the class is there.
bool RegisterLayerClass(LPCWSTR name, WNDPROC procedure, UINT style = 0);

// Registers a library's window classes; returns false when one failed.
using ClassRegistrar = bool (*)();

// Adds registrar to the ones run on the first unknown class name (at once when
// that lookup already happened). Meant for a static initializer of the library.
void AddClassRegistrar(ClassRegistrar registrar);

}  // namespace platform
