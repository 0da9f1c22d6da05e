/*
 * Lets one tag of a group leave while another tag of that group takes over its payment. The opener
 * puts the tag into Label2, and FormShow uses that text as the key for finding the main tag and
 * the possible partners. Button1Click passes the tag, the chosen partner and the displayed main
 * tag to TableOperations::LeaveUnpaid, so the labels are working data and not mere captions.
 */
#include "Uxianzou_bujiezhang.h"

#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "TableOperations.h"
#include "Udm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

FormRef<TFxianzou_bujiezhang> Fxianzou_bujiezhang;

TFxianzou_bujiezhang::TFxianzou_bujiezhang(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFxianzou_bujiezhang::build() {
    setObjectName(QStringLiteral("Fxianzou_bujiezhang"));
    setWindowTitle(QStringLiteral("先走不结帐"));
    Label1 = named(new QLabel(QStringLiteral("手牌号："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label4 = named(new QLabel(QStringLiteral("主牌号："), this), "Label4");
    Label5 = named(new QLabel(this), "Label5");
    Label3 = named(new QLabel(QStringLiteral("选择结帐伙伴手牌："), this), "Label3");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(Label4, 1, 0);
    fields->addWidget(Label5, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(ComboBox1, 2, 1);
    // Receives Button1 and Button2 to set up, so their texts and connections have to follow this
    // call.
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    Button1->setText(QStringLiteral("先走不结帐"));
    connect(Button1, &QPushButton::clicked, this, &TFxianzou_bujiezhang::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
}

void TFxianzou_bujiezhang::FormShow() {
    ComboBox1->clear();
    Label5->clear();
    TADOConnection& db = DM->ADOConnection1;
    TADOQuery q(&db);
    const QString mainTag = db.Scalar(QStringLiteral("select 主牌 from 手牌表 where 手牌号 = :手牌号"),
                                      {{QStringLiteral("手牌号"), Label2->text()}})
                                .toString();
    Label5->setText(mainTag);
    // If 101, 102 and 103 share main tag 101, opening for 102 offers 101 and 103. The test against
    // '' matters for a tag without a main tag: otherwise it would match every other tag whose 主牌
    // is empty.
    q.setSQL(QStringLiteral(
        "select 手牌号 from 手牌表 where 主牌 = :主牌 and 主牌 <> '' and 手牌号 <> :手牌号 order by id"));
    q.ParamByName(QStringLiteral("主牌")) = mainTag;
    q.ParamByName(QStringLiteral("手牌号")) = Label2->text();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ComboBox1->addItem(q.Fields(0).AsString());
}

void TFxianzou_bujiezhang::Button1Click() {
    const QString partner = ComboBox1->currentText();
    // An empty list leaves no current text, so a tag without partners stops here.
    if (partner.isEmpty()) {
        Dialogs::information(QStringLiteral("没有可寄托的主单"));
        return;
    }
    const auto r = TableOperations::Run(
        [&] { return TableOperations::LeaveUnpaid(DM->ADOConnection1, Label2->text(), partner, Label5->text()); });
    // Run gave no result: the window stays open with its choice intact.
    if (!r) return;
    if (*r != TableOperations::Result::Done) {
        TableOperations::SayStale();
        // Reads the group again for the same tag, so the next attempt starts from its present
        // state.
        FormShow();
        return;
    }
    RefreshFloor();
    Close();
}
