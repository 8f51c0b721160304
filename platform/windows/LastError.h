// The thread's last error, from the system's headers.
#pragma once

#include "platform/WinTypes.h"

// The whole-file calls report a folder with this code; some SDK headers lack its name.
#ifndef ERROR_DIRECTORY_NOT_SUPPORTED
#define ERROR_DIRECTORY_NOT_SUPPORTED 336L
#endif
