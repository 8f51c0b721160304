// From the system's headers (platform/WinTypes.h includes what this part needs).
#pragma once

#include "platform/WinTypes.h"
