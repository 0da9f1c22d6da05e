#pragma once
// Wires the takeout order editor into the program: creates it and the four sales-document
// windows (dispatch, return, refund, cancellation; nothing in the program opens these), and
// fills the opener through which the takeout list's double-click opens the editor.
void WireOrderEditor();
