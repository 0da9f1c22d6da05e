#include "Ucaigou_tuihuo.h"

TFcaigou_tuihuo* Fcaigou_tuihuo = nullptr;
