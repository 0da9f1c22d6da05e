/*
 * Defines the global reference through which the purchase return form is reached.
 */
#include "Ucaigou_tuihuo.h"

FormRef<TFcaigou_tuihuo> Fcaigou_tuihuo;
