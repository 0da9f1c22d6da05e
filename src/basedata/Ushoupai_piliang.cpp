/*
 * Adds a whole run of tags in one go, then brings the windows that show them into line. A caller
 * enters through OpenFor, which stores the owner window; showing the form refills the area list,
 * and Button1Click hands the typed texts to the batch rule. Once the rule passes, the owner's tag
 * rows, the reservations and the floor are refreshed and the form closes.
 */
#include "Ushoupai_piliang.h"

#include "BaseDataRules.h"
#include "Dialogs.h"
#include "EditorParts.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Openers.h"
#include "Udm.h"
#include "Ujichu_ziliao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FormRef<Tshoupai_piliang> shoupai_piliang;

Tshoupai_piliang::Tshoupai_piliang(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tshoupai_piliang::build() {
    setObjectName(QStringLiteral("shoupai_piliang"));
    setWindowTitle(QStringLiteral("手牌批量增加"));
    setWindowModality(Qt::WindowModal);
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Edit3 = named(new QLineEdit(this), "Edit3");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("餐台名称："), this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("至"), this), 0, 2);
    fields->addWidget(Edit2, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("标记字符："), this), 1, 0);
    fields->addWidget(Edit3, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("所在区域："), this), 2, 0);
    fields->addWidget(ComboBox1, 2, 1, 1, 3);
    // Button1 and Button2 are not created above; this call supplies them, so it must come before
    // the connect calls.
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &Tshoupai_piliang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tshoupai_piliang::Button2Click);
}

void Tshoupai_piliang::OpenFor(Tjichu_ziliao* owner) {
    owner_ = owner;
    Show();
}

void Tshoupai_piliang::FormShow() {
    BaseData::FillNames(ComboBox1, QStringLiteral("select 包房区域 from 包房区域 order by id"));
    // No area is preselected, so currentText() stays empty until the user picks one.
    ComboBox1->setCurrentIndex(-1);
}

void Tshoupai_piliang::Button1Click() {
    // A refusal returns with the window still open and the entries kept, so they can be corrected
    // and sent again.
    if (!BaseData::Passes([this]() {
            return BaseData::AddTagBatch(DM->ADOConnection1, Edit1->text(), Edit2->text(), Edit3->text(),
                                         ComboBox1->currentText());
        }))
        return;
    Dialogs::information(QStringLiteral("添加成功！！"));
    // The batch has passed by now, so a failed requery is shown but does not stop the later
    // refreshes. An owner that is null or has no open tag query is skipped.
    try {
        if (owner_ && owner_->ADOQueryTags.Active()) owner_->ADOQueryTags.Requery();
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    if (Open.showCurrentReservations) Open.showCurrentReservations();
    RefreshFloor();
    Close();
}

void Tshoupai_piliang::Button2Click() { Close(); }
