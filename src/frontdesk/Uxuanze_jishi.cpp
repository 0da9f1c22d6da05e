/*
 * Lists the rows of 服务员列表 and leaves the picked 姓名 in ChosenName. Each showing clears the last
 * choice and reopens the query, so the name has to be read before the window is shown again. The
 * grid and the confirm handler work on the same dataset, whose current record decides the name
 * taken.
 */
#include "Uxuanze_jishi.h"
#include "FormParts.h"

#include "DBGridEh.h"
#include "Udm.h"
#include "Uxiaofei.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Txuanze_jishi> xuanze_jishi;

Txuanze_jishi::Txuanze_jishi(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Txuanze_jishi::build() {
    setObjectName(QStringLiteral("xuanze_jishi"));
    setWindowTitle(QStringLiteral("选择技师"));
    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const char* field : {"姓名", "性别", "职务", "职称", "状态", "开始时间"})
        DBGridEh1->Columns.push_back(GridColumn(QString::fromUtf8(field)));
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    Button2 = NewButton(this, QStringLiteral("取消"), "Button2");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGridEh1);
    layout->addLayout(buttons);
    resize(560, 360);

    connect(Button1, &QPushButton::clicked, this, &Txuanze_jishi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Txuanze_jishi::Button2Click);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Txuanze_jishi::DBGridEh1DblClick);
}

void Txuanze_jishi::FormShow() {
    // Cleared first, so leaving without 确定 cannot hand back the name from an earlier showing.
    ChosenName.clear();
    ADOQuery1.Connection = &DM->ADOConnection1;
    ADOQuery1.setSQL(QStringLiteral("select * from 服务员列表 order by id"));
    ADOQuery1.Open();
    DBGridEh1->setDataSet(&ADOQuery1);
    ADOQuery1.First();
    DBGridEh1->refresh();
}

void Txuanze_jishi::Button1Click() {
    // The name is read from the dataset, so its cursor must first follow the row selected in the
    // grid.
    DBGridEh1->syncCursor();
    // With no rows the window still ends with mrOk, but ChosenName stays empty.
    if (ADOQuery1.Active() && !ADOQuery1.IsEmpty())
        ChosenName = ADOQuery1.FieldByName(QStringLiteral("姓名")).AsString();
    setModalResult(mrOk);
}

void Txuanze_jishi::Button2Click() { Close(); }

void Txuanze_jishi::DBGridEh1DblClick() { Button1Click(); }
