#include "Quorvex.h"
int main(){return 0;}
