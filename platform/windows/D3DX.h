// The matrix type and functions' declarations from the system's headers; platform/D3DX.cpp
// defines the four the component calls, so the module needs no extension library.
#pragma once

#include "platform/WinTypes.h"

#include <d3dx9math.h>
