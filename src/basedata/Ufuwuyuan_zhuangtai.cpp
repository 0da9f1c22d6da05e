/*
 * Sets one staff member to 闲 or 忙 and records when a busy spell began. The opener writes the name
 * and the present state into Label2 and Label4 before showing the dialog; FormShow copies the
 * state into the combo box, and Button1Click writes the choice straight to the table. The opener
 * has to read its own list again to see the change.
 */
#include "Ufuwuyuan_zhuangtai.h"

#include "Clock.h"
#include "Dialogs.h"
#include "FormParts.h"
#include "Udm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

FormRef<TFfuwuyuan_zhuangtai> Ffuwuyuan_zhuangtai;

TFfuwuyuan_zhuangtai::TFfuwuyuan_zhuangtai(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFfuwuyuan_zhuangtai::build() {
    setObjectName(QStringLiteral("Ffuwuyuan_zhuangtai"));
    setWindowTitle(QStringLiteral("更改服务员状态"));
    Label1 = named(new QLabel(QStringLiteral("服务员姓名："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("当前  状态："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(QStringLiteral("改变状态为："), this), "Label5");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // Editable, so that FormShow can display a stored state that is not in the list. Free text can
    // therefore be typed, and Button1Click has to check it.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("闲"), QStringLiteral("忙")});
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Label4, 1, 1);
    grid->addWidget(Label5, 2, 0);
    grid->addWidget(ComboBox1, 2, 1);
    FormParts::fieldsOverOkCancel(this, grid, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &TFfuwuyuan_zhuangtai::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFfuwuyuan_zhuangtai::Button2Click);
}

void TFfuwuyuan_zhuangtai::FormShow() { ComboBox1->setCurrentText(Label4->text()); }

void TFfuwuyuan_zhuangtai::Button1Click() {
    const QString state = ComboBox1->currentText();
    // Stays empty for 闲, so setting someone idle also wipes the start time, while 忙 stores the
    // present moment.
    QString since;
    if (state == QStringLiteral("忙"))
        since = Clock::nowText();
    else if (state != QStringLiteral("闲")) {
        Dialogs::information(QStringLiteral("状态选择错误"));
        return;
    }
    try {
        DM->ADOConnection1.Execute(
            QStringLiteral("update 服务员列表 set 状态 = :状态, 开始时间 = :时间 where 姓名 = :姓名"),
            {{QStringLiteral("状态"), state},
             {QStringLiteral("时间"), since},
             {QStringLiteral("姓名"), Label2->text()}});
    } catch (const DbError& e) {
        Dialogs::error(e.message());
        return;
    }
    // Reached only after the update went through; on an error the dialog stays open with the
    // choice intact.
    setModalResult(mrOk);
    Close();
}

void TFfuwuyuan_zhuangtai::Button2Click() { Close(); }
