#pragma once
// Wires the settled-bill editor into the program: creates its windows and fills the opener
// through which the sales queries open it.
void WireBillEditor();
