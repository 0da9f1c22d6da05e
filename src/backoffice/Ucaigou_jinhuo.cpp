#include "Ucaigou_jinhuo.h"

TFcaigou_jinhuo* Fcaigou_jinhuo = nullptr;
