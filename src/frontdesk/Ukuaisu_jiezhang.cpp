/*
 * Lists the occupied tags and takes the picked one to the checkout. The query and columns go to
 * TQuickPicker, and act handles the picked tag.
 */
#include "Ukuaisu_jiezhang.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "TagStates.h"
#include "Ujiezhang.h"

FormRef<TFkuaisu_jiezhang> Fkuaisu_jiezhang;

TFkuaisu_jiezhang::TFkuaisu_jiezhang(QWidget* parent)
    : TQuickPicker(QStringLiteral("快速结账"),
                   QStringLiteral("select 手牌号, 主牌 from 手牌表 where 使用状态 = '占用' order by id"),
                   {GridColumn(QStringLiteral("手牌号")), GridColumn(QStringLiteral("主牌"))}, parent) {
    buildUnlessDeferred();
}

void TFkuaisu_jiezhang::build() {
    TQuickPicker::build();
    setObjectName(QStringLiteral("Fkuaisu_jiezhang"));
}

void TFkuaisu_jiezhang::act(const QString& tag, const QString& state, const QString& mainTag) {
    // Only an open bill can be settled: a checkout on any other tag would write an empty bill.
    if (state != TagStates::Busy || mainTag.isEmpty()) {
        Dialogs::information(QStringLiteral("该餐台目前状态为：") + state + QStringLiteral("，无法结帐"));
        // The picker stays open and is set up again, so another tag can be chosen.
        FormShow();
        return;
    }
    // The checkout runs modally, so the picker is closed first.
    Close();
    OpenCheckoutWindow(tag, mainTag);
}
