/*
 * Edits one table row that is pending in the base-data window's own dataset. The owner calls
 * OpenFor, which binds the fields to its data source and shows the window. 确定 checks the entry,
 * carries a changed name over to the reservations and posts the row, then refreshes the floor;
 * closing in another way cancels the pending row.
 */
#include "Ushoupai_add.h"

#include "BaseDataRules.h"
#include "Dialogs.h"
#include "EditorParts.h"
#include "EnterKeys.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Udm.h"
#include "Ujichu_ziliao.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRef<Tshoupai_add> shoupai_add;

Tshoupai_add::Tshoupai_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tshoupai_add::build() {
    setObjectName(QStringLiteral("shoupai_add"));
    setWindowTitle(QStringLiteral("餐位设置"));
    setWindowModality(Qt::WindowModal);
    Label1 = named(new QLabel(QStringLiteral("餐台名称"), this), "Label1");
    DBEdit1 = named(new TDBEdit(this), "DBEdit1");
    Label2 = named(new QLabel(QStringLiteral("所在区域"), this), "Label2");
    DBComboBox1 = named(new TDBComboBox(this), "DBComboBox1");
    Label3 = named(new QLabel(QStringLiteral("餐台编号"), this), "Label3");
    DBEdit2 = named(new TDBEdit(this), "DBEdit2");
    QGridLayout* fields = BaseData::CaptionedRows({{Label1, DBEdit1}, {Label2, DBComboBox1}, {Label3, DBEdit2}});
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    // Enter moves on: 餐台名称, 所在区域, 餐台编号, 确定.
    EnterKeys::order({DBEdit1, DBComboBox1, DBEdit2, Button1});
    connect(Button1, &QPushButton::clicked, this, &Tshoupai_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tshoupai_add::Button2Click);
}

// oldTag is the name the row had before editing. An empty one marks a row without an earlier name,
// for which Button1Click skips the rename steps.
void Tshoupai_add::OpenFor(Tjichu_ziliao* owner, const QString& oldTag) {
    owner_ = owner;
    OldTag = oldTag;
    DBEdit1->setDataSource(&owner->DataSourceTags, QStringLiteral("手牌号"));
    DBComboBox1->setDataSource(&owner->DataSourceTags, QStringLiteral("包房区域"));
    DBEdit2->setDataSource(&owner->DataSourceTags, QStringLiteral("名称"));
    Show();
}

void Tshoupai_add::FormShow() {
    BaseData::FillNames(DBComboBox1, QStringLiteral("select 包房区域 from 包房区域 order by id"));
    // The names were just filled in again, so the combo box has to pick up the row's area once
    // more.
    DBComboBox1->refresh();
    DBEdit1->setFocus();
}

void Tshoupai_add::Button1Click() {
    if (!owner_) return;
    TADOQuery& tags = owner_->ADOQueryTags;
    // Without a pending row there is nothing to post.
    if (tags.state() == TADOQuery::State::Browse) return;
    TADOConnection& db = DM->ADOConnection1;
    const QString tag = DBEdit1->text().trimmed();
    const QString number = DBEdit2->text().trimmed();
    // Compares trimmed text: with OldTag "A1", typing "A2" is a rename, while "A1" followed by a
    // space is not.
    const bool renamed = !OldTag.isEmpty() && tag != OldTag;
    // The callback returns the reason for a refusal, and an empty string lets the post go ahead.
    // Running the reservation update inside it keeps that update and the row's post in one
    // transaction.
    const bool posted = BaseData::PostInTransaction(db, tags, [&]() {
        QString refusal = BaseData::TagClash(db, tags.FieldByName(QStringLiteral("id")).AsLargeInt(), tag, number);
        // A tag outside every area would never show on the floor view; the batch asks the same.
        if (refusal.isEmpty() && tags.FieldByName(QStringLiteral("包房区域")).AsString().trimmed().isEmpty())
            refusal = BaseData::kBatchAreaWrong;
        // Asks about OldTag, since existing records still carry the earlier name.
        if (refusal.isEmpty() && renamed && BaseData::TagInUse(db, OldTag)) refusal = BaseData::kTagBusyRename;
        if (!refusal.isEmpty()) return refusal;
        // A renamed tag takes its reservations along.
        if (renamed)
            db.Execute(QStringLiteral("update 预定信息 set 手牌号 = :新 where 手牌号 = :旧"),
                       {{QStringLiteral("新"), tag}, {QStringLiteral("旧"), OldTag}});
        // Puts the trimmed text into the row in place of what was typed, so the saved values are
        // the ones that were checked.
        tags.FieldByName(QStringLiteral("手牌号")).setValue(tag);
        tags.FieldByName(QStringLiteral("名称")).setValue(number);
        return QString();
    });
    // After a refusal or a failed post the window stays open with the row still pending.
    if (!posted) return;
    owner_->DataSourceTags.DataChange();
    RefreshFloor();
    Close();
}

void Tshoupai_add::Button2Click() { Close(); }

void Tshoupai_add::FormClose() {
    // After a successful post the source is no longer editing, so only an abandoned entry is
    // cancelled here.
    if (owner_ && owner_->DataSourceTags.Editing()) owner_->DataSourceTags.Cancel();
}
