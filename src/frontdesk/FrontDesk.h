#pragma once
// Connects the front desk's windows once they exist: the floor view's commands open the
// windows that carry them out.
void ConnectFrontDesk();
