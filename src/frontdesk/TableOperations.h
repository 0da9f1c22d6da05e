#pragma once
// The table commands that regroup open bills or change one tag: merge, split, leave without
// paying, change of state and extra deposit. Each runs as one transaction whose updates are
// conditional on what the window showed; when that no longer holds (another workstation
// settled, moved or split meanwhile) nothing is changed and the answer says so. Database
// failures throw DbError after the rollback.
#include "ChangeTable.h"
#include "Currency.h"
#include "Dataset.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace TableOperations {

enum class Result {
    Done,
    Stale,    // a tag or bill is no longer as shown
    Refused,  // the operation's own rule refuses (see each function)
};

// Puts every tag and open line of the bills (given by their main tags, the target's own bill
// among them) under `target`. Each bill must still be the main tag of occupied tags.
Result MergeBills(TADOConnection& db, const QStringList& bills, const QString& target);

// Makes each tag its own main tag, with its open lines. Each tag must still be occupied under
// the main tag shown (`first` the tag, `second` its main tag), and not be that main tag.
Result SplitTags(TADOConnection& db, const QList<QPair<QString, QString>>& tagsAndMainTags);

// The guests of `tag` leave; `partner` pays for them: the tag's lines and deposit move to the
// partner, the tag is freed, and when the tag was the main tag the partner becomes the main tag
// of the rest of the group. Both must still be occupied under `mainTag`.
Result LeaveUnpaid(TADOConnection& db, const QString& tag, const QString& partner, const QString& mainTag);

// Sets a tag that is not occupied to "空闲", "停用" or "脏台"; Refused when it is occupied (or
// gone).
Result ChangeTagState(TADOConnection& db, const QString& tag, const QString& state);

// Adds `amount` to the occupied tag's deposit (negative pays back). Refused when the refund is
// larger than the deposit; Stale when the tag is no longer occupied.
Result AddDeposit(TADOConnection& db, const QString& tag, Currency amount);

// For the windows: runs an operation, showing a database failure (nullopt) in the error box.
std::optional<Result> Run(const std::function<Result()>& operation);
// For the windows: says the tags changed elsewhere and refreshes the floor at the current slot.
void SayStale();

}  // namespace TableOperations
