/*
 * Puts the settled-bill editor's entry function behind a shared opener.
 */
#include "WireBillEditor.h"

#include "Openers.h"
#include "Uxiugai_zhangdan.h"

void WireBillEditor() {
    CreateBillEditorWindows();
    Open.settledBillEditor = OpenSettledBillEditor;
}
