/*
 * Lists the free and occupied tags and passes the picked one to an opener held by the floor view,
 * chosen by the tag's state. The picker itself creates no window.
 */
#include "Ukuaisu_xuantai.h"

#include "FloorView.h"
#include "FormParts.h"
#include "TagStates.h"

FormRef<TFkuaisu_xuantai> Fkuaisu_xuantai;

TFkuaisu_xuantai::TFkuaisu_xuantai(QWidget* parent)
    : TQuickPicker(
          QStringLiteral("快速查看其他房间"),
          QStringLiteral("select 手牌号, 主牌, 使用状态 from 手牌表 where 使用状态 in ('空闲', '占用') order by id"),
          {GridColumn(QStringLiteral("手牌号")), GridColumn(QStringLiteral("主牌")),
           GridColumn(QStringLiteral("使用状态"))},
          parent) {
    buildUnlessDeferred();
}

void TFkuaisu_xuantai::build() {
    TQuickPicker::build();
    setObjectName(QStringLiteral("Fkuaisu_xuantai"));
}

void TFkuaisu_xuantai::act(const QString& tag, const QString& state, const QString& mainTag) {
    Close();
    // The openers belong to the floor view, so without one a pick just closes the picker.
    if (!floorView) return;
    const TFloorView::Openers& open = floorView->open;
    if (state == TagStates::Free) {
        // An opener that was not installed is skipped silently.
        if (open.openBill) open.openBill(tag);
    } else if (state == TagStates::Busy) {
        if (open.ordering) open.ordering(tag, mainTag);
    } else if (state == TagStates::Off || state == TagStates::Dirty) {
        if (open.changeState) open.changeState(tag, state);
    }
}
