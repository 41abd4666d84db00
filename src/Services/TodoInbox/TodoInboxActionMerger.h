#pragma once

#include "Models/TodoInbox.h"

#include <QList>

// One load's collected actions made into the inbox: one action per id, most urgent first.
namespace TodoInboxActionMerger {

// Folds actions with equal ids in input order (the earlier one receives the later through
// TodoInboxAction::merging), then orders by urgency, newest first, and by id on a full tie
// so the order never depends on hashing.
QList<TodoInboxAction> merge(const QList<TodoInboxAction> &actions);

} // namespace TodoInboxActionMerger
