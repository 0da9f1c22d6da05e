#pragma once
// Moving an occupied tag's party and whole bill to a free tag ("更换餐台"), used by the counter's
// change-table window and the handheld host.
#include "Dataset.h"
#include "TagStates.h"

#include <QString>

enum class ChangeTableResult {
    Done,
    NewTaken,    // the new tag is no longer free (another workstation opened it)
    OldNotBusy,  // the old tag is no longer occupied (settled or moved meanwhile)
};

// In one transaction: the new tag becomes occupied with the old tag's arrival time, guests,
// deposit and main tag (itself when the old tag was its group's main tag, which re-points the
// group), the old tag is freed, and the open lines follow. The states are re-checked inside
// the transaction; anything but Done changes nothing. Throws DbError (rolled back).
ChangeTableResult ChangeTable(TADOConnection& db, const QString& oldTag, const QString& newTag);
