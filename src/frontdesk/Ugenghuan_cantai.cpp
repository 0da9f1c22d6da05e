/*
 * Moves an occupied tag's bill to a free tag picked from a list. FormShow loads the free tags, and
 * Button1Click passes the old and new tags to ChangeTable and acts on its answer. The old tag is
 * read from Label2 in both steps, so the opener must set it first. The list is only a snapshot, so
 * a listed tag can be taken before the user confirms.
 */
#include "Ugenghuan_cantai.h"

#include "ChangeTable.h"
#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "Openers.h"
#include "Udm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

FormRef<TFgenghuan_cantai> Fgenghuan_cantai;

TFgenghuan_cantai::TFgenghuan_cantai(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFgenghuan_cantai::build() {
    setObjectName(QStringLiteral("Fgenghuan_cantai"));
    setWindowTitle(QStringLiteral("更换餐台"));
    Label1 = named(new QLabel(QStringLiteral("原餐台："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("更换为："), this), "Label3");
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // Room for sixteen letters M in the current font: if M is 10 pixels wide, the minimum is 160.
    ComboBox1->setMinimumWidth(ComboBox1->fontMetrics().horizontalAdvance(QStringLiteral("M")) * 16);
    ComboBox1->setMaxVisibleItems(16);
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(ComboBox1, 1, 1);
    FormParts::fieldsOverOkCancel(this, fields, Button1, Button2);
    connect(Button1, &QPushButton::clicked, this, &TFgenghuan_cantai::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
}

void TFgenghuan_cantai::FormShow() {
    ComboBox1->clear();
    TADOQuery q(&DM->ADOConnection1);
    q.setSQL(QStringLiteral("select 手牌号 from 手牌表 where 使用状态 = :空闲 and 手牌号 <> :手牌号 order by id"));
    q.ParamByName(QStringLiteral("空闲")) = TagStates::Free;
    q.ParamByName(QStringLiteral("手牌号")) = Label2->text();
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) ComboBox1->addItem(q.Fields(0).AsString());
    // Qt selects the first item added to an empty combo box; clearing that makes the user choose,
    // and Button1Click sees empty text until they do.
    ComboBox1->setCurrentIndex(-1);
}

void TFgenghuan_cantai::Button1Click() {
    const QString newTag = ComboBox1->currentText();
    if (newTag.isEmpty()) {
        Dialogs::information(QStringLiteral("请选择更换后的手牌"));
        return;
    }
    const QString oldTag = Label2->text();
    ChangeTableResult r;
    try {
        r = ChangeTable(DM->ADOConnection1, oldTag, newTag);
    } catch (const DbError& e) {
        // The database's own message goes to the log while the user gets a short one; the window
        // stays open with the choice kept.
        LogErrorText(e.message());
        Dialogs::error(QStringLiteral("更换失败"));
        return;
    }
    switch (r) {
        case ChangeTableResult::NewTaken:
            Dialogs::information(newTag + QStringLiteral(" 已被占用，请重新选择"));
            RefreshFloorAtCurrentSlot();
            // Reloads the list from the database, so the taken tag drops out and the selection is
            // cleared; the window stays open for another choice.
            FormShow();
            return;
        case ChangeTableResult::OldNotBusy: {
            // The answer says only that the old tag is not occupied, so its present state is read
            // for the message. No other tag could help here, and the window closes.
            const QString state = DM->ADOConnection1
                                      .Scalar(QStringLiteral("select 使用状态 from 手牌表 where 手牌号 = :手牌号"),
                                              {{QStringLiteral("手牌号"), oldTag}})
                                      .toString();
            Dialogs::information(QStringLiteral("该餐台目前状态为：") + state + QStringLiteral("，无法更换餐台"));
            RefreshFloorAtCurrentSlot();
            Close();
            return;
        }
        case ChangeTableResult::Done:
            break;
    }
    RefreshFloorAtCurrentSlot();
    Close();
}
