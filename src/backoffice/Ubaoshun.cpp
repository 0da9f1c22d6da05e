#include "Ubaoshun.h"

TFbaoshun* Fbaoshun = nullptr;
