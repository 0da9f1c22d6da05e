#pragma once
// Other income and expenses on the main window: creates the ledger windows and connects
// "收支明细表".
void WireLedger();
