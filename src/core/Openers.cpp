/*
 * Defines the one global slot table; logging skips an unset slot.
 */
#include "Openers.h"

Openers Open;

void LogErrorText(const QString& text) {
    if (Open.logError) Open.logError(text);
}
