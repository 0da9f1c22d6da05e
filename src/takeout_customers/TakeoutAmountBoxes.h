#pragma once
// The amount boxes of the takeout windows: 打折, 抹零 and 折后金额.
#include "Currency.h"

class QLabel;
class QLineEdit;

// Recomputes 折后金额 of the lines' sum `sum`: an empty 打折 box becomes "10" and an empty 抹零
// box "0" (selected, so the next key replaces it); while either holds no valid number the amount
// keeps its last value (the save names the box).
void RecountTakeoutDue(QLineEdit* rate, QLineEdit* writeOff, QLabel* due, Currency sum);
