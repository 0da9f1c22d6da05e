/*
 * Defines the global reference through which the purchase receipt form is reached.
 */
#include "Ucaigou_jinhuo.h"

FormRef<TFcaigou_jinhuo> Fcaigou_jinhuo;
