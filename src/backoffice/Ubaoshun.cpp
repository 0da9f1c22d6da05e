/*
 * Defines the global reference through which the breakage form is reached.
 */
#include "Ubaoshun.h"

FormRef<TFbaoshun> Fbaoshun;
