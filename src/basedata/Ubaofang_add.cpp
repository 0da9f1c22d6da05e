/*
 * Edits one area row through controls bound to the owner window's data source. OpenFor binds the
 * controls and shows the form, and Button1Click checks and posts the row together with its tags.
 * Any other way out leaves the row in edit, and FormClose then cancels it. The owner must have put
 * the row into edit or insert first.
 */
#include "Ubaofang_add.h"

#include "BaseDataRules.h"
#include "Currency.h"
#include "Dialogs.h"
#include "EditorParts.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Udm.h"
#include "Ujichu_ziliao.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

FormRef<Tbaofang_add> baofang_add;

Tbaofang_add::Tbaofang_add(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tbaofang_add::build() {
    setObjectName(QStringLiteral("baofang_add"));
    setWindowTitle(QStringLiteral("包房设置"));
    setWindowModality(Qt::WindowModal);
    Label1 = named(new QLabel(QStringLiteral("包房类型"), this), "Label1");
    DBEdit1 = named(new TDBEdit(this), "DBEdit1");
    Label2 = named(new QLabel(QStringLiteral("计时标准"), this), "Label2");
    DBComboBox1 = named(new TDBComboBox(this), "DBComboBox1");
    Label3 = named(new QLabel(QStringLiteral("收取裕资"), this), "Label3");
    DBEdit3 = named(new TDBEdit(this), "DBEdit3");
    QGridLayout* fields = BaseData::CaptionedRows({{Label1, DBEdit1}, {Label2, DBComboBox1}, {Label3, DBEdit3}});
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Tbaofang_add::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tbaofang_add::Button2Click);
}

// The old name is kept here because the bound edit box shows only the new text by the time 确定 is
// clicked.
void Tbaofang_add::OpenFor(Tjichu_ziliao* owner, const QString& oldName) {
    owner_ = owner;
    OldName = oldName;
    DBEdit1->setDataSource(&owner->DataSourceAreas, QStringLiteral("包房区域"));
    DBComboBox1->setDataSource(&owner->DataSourceAreas, QStringLiteral("计时标准"));
    DBEdit3->setDataSource(&owner->DataSourceAreas, QStringLiteral("收取浴资"));
    Show();
}

void Tbaofang_add::FormShow() {
    // Only the display depends on the venue type: Button1Click reads the fee box even when it is
    // hidden.
    const bool bath = VenueType == QStringLiteral("洗浴");
    Label3->setVisible(bath);
    DBEdit3->setVisible(bath);
    BaseData::FillNames(DBComboBox1, QStringLiteral("select 名称 from 计时设置 order by id"));
    DBComboBox1->refresh();
    DBEdit1->setFocus();
}

void Tbaofang_add::Button1Click() {
    if (!owner_) return;
    TADOQuery& areas = owner_->ADOQueryAreas;
    // In Browse state no change is pending, so there is nothing to post.
    if (areas.state() == TADOQuery::State::Browse) return;
    TADOConnection& db = DM->ADOConnection1;
    const QString name = DBEdit1->text().trimmed();
    const QString fee = DBEdit3->text().trimmed();
    const auto amount = Currency::parse(fee);
    // An empty fee is allowed and becomes null below; only text that does not parse stops here.
    if (!fee.isEmpty() && !amount) {
        Dialogs::information(QStringLiteral("收取浴资请填写数字"));
        return;
    }
    // The callback returns the reason for refusing, or an empty string to let the post go ahead.
    const bool posted = BaseData::PostInTransaction(db, areas, [&]() {
        const QString clash = BaseData::AreaClash(db, areas.FieldByName(QStringLiteral("id")).AsLargeInt(), name);
        if (!clash.isEmpty()) return clash;
        // A renamed area takes its tags along, in the same transaction as the area.
        if (!OldName.isEmpty() && name != OldName)
            db.Execute(QStringLiteral("update 手牌表 set 包房区域 = :新 where 包房区域 = :旧"),
                       {{QStringLiteral("新"), name}, {QStringLiteral("旧"), OldName}});
        // Writes the trimmed name, the same text the clash check and the tag update used, so tags
        // and area match exactly.
        areas.FieldByName(QStringLiteral("包房区域")).setValue(name);
        // The dereference relies on the check above: a fee of "30" has a parsed amount, and an
        // empty one takes the null branch.
        areas.FieldByName(QStringLiteral("收取浴资"))
            .setValue(fee.isEmpty() ? QVariant() : QVariant::fromValue(*amount));
        return QString();
    });
    if (!posted) return;
    // The area is already posted here, so a failed reload of the tags is only reported and the
    // remaining refreshes still run.
    try {
        if (owner_->ADOQueryTags.Active()) owner_->ADOQueryTags.Requery();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    owner_->DataSourceAreas.DataChange();
    RefreshFloor();
    Close();
}

void Tbaofang_add::Button2Click() { Close(); }

void Tbaofang_add::FormClose() {
    // Closed without 确定: the change of the row is dropped.
    if (owner_ && owner_->DataSourceAreas.Editing()) owner_->DataSourceAreas.Cancel();
}
