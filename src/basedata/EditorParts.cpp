/*
 * Small helpers that let an editor lay out fields, fill a drop-down and save a row, with refusals
 * and database errors shown here. The callbacks return a refusal text, and the bool result tells
 * the caller whether to go on.
 */
#include "EditorParts.h"

#include "Dialogs.h"
#include "Udm.h"

#include <QComboBox>
#include <QGridLayout>

namespace BaseData {

QGridLayout* CaptionedRows(std::initializer_list<std::pair<QWidget*, QWidget*>> rows) {
    auto* grid = new QGridLayout;
    int r = 0;
    for (const auto& [label, field] : rows) {
        grid->addWidget(label, r, 0);
        // The row number moves on here, after the label has used it, so both widgets share a row.
        grid->addWidget(field, r++, 1);
    }
    return grid;
}

void FillNames(QComboBox* box, const QString& sql) {
    box->clear();
    try {
        TADOQuery q(&DM->ADOConnection1);
        q.setSQL(sql);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) box->addItem(q.Fields(0).AsString());
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
}

// The checks in write run inside the transaction, after BeginTrans, so a refusal also undoes
// statements that write had already run.
bool PostInTransaction(TADOConnection& db, TADOQuery& row, const std::function<QString()>& write) {
    db.BeginTrans();
    try {
        const QString refusal = write();
        if (!refusal.isEmpty()) {
            db.RollbackTrans();
            Dialogs::information(refusal);
            return false;
        }
        row.Post();  // last, so that a failure leaves the row in its edit
        db.CommitTrans();
    } catch (const DbError& e) {
        db.RollbackTrans();
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

// Unlike PostInTransaction, this opens no transaction, so check should only read.
bool Passes(const std::function<QString()>& check) {
    QString refusal;
    try {
        refusal = check();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return false;
    }
    if (refusal.isEmpty()) return true;
    Dialogs::information(refusal);
    return false;
}

}  // namespace BaseData
