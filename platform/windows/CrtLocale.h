// The C runtime's locale objects and conversions, from the runtime's headers.
#pragma once

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>
