/*
 * Builds the table command windows once and hooks the floor view's commands to them. Each opener
 * passes its data as text placed in the window's labels, or as an argument, and then shows the
 * window. The openers look up the global window pointers when a command is used, not when they are
 * hooked up, so a window that does not exist simply makes its command do nothing.
 */
#include "TableWindows.h"

#include "FloorView.h"
#include "Ugenggai_zhuangtai.h"
#include "Ugenghuan_cantai.h"
#include "Ukuaisu_jiezhang.h"
#include "Ukuaisu_xuantai.h"
#include "Uxianzou_bujiezhang.h"
#include "Uxujiao_yajin.h"
#include "Uyuding.h"
#include "Uyuding_xinxi.h"
#include "Uzhangdan_chaifen.h"
#include "Uzhangdan_hebin.h"

#include <QLabel>

#include <memory>

void CreateTableWindows() {
    yuding = TForm::Create<Tyuding>();
    zhangdan_chaifen = TForm::Create<Tzhangdan_chaifen>();
    Fyuding_xinxi = TForm::Create<TFyuding_xinxi>();
    Fgenghuan_cantai = TForm::Create<TFgenghuan_cantai>();
    Fgenggai_zhuangtai = TForm::Create<TFgenggai_zhuangtai>();
    Fxianzou_bujiezhang = TForm::Create<TFxianzou_bujiezhang>();
    Fkuaisu_xuantai = TForm::Create<TFkuaisu_xuantai>();
    Fkuaisu_jiezhang = TForm::Create<TFkuaisu_jiezhang>();
    Fxujiao_yajin = TForm::Create<TFxujiao_yajin>();
}

void ConnectTableWindows() {
    // The floor view must exist before this runs; otherwise no command is connected.
    if (!floorView) return;
    TFloorView::Openers& open = floorView->open;
    open.merge = [] {
        // The pointer owns the merge window, so it is destroyed once ShowModal returns and the
        // next merge starts with fresh contents.
        auto w = std::unique_ptr<Tzhangdan_hebin>(TForm::Create<Tzhangdan_hebin>());
        w->ShowModal();
    };
    open.split = [] {
        if (zhangdan_chaifen) zhangdan_chaifen->ShowModal();
    };
    open.reservation = [](const QString& tag) {
        if (yuding) yuding->ShowFor(tag);
    };
    open.reservationQuery = [](const QString& tag) {
        if (Fyuding_xinxi) Fyuding_xinxi->OpenFor(tag);
    };
    open.changeTable = [](const QString& tag) {
        if (!Fgenghuan_cantai) return;
        // The tag goes in before the window is shown, because FormShow reads Label2 to leave that
        // tag out of the choices.
        Fgenghuan_cantai->Label2->setText(tag);
        Fgenghuan_cantai->ShowModal();
    };
    open.extraDeposit = [](const QString& tag) {
        if (!Fxujiao_yajin) return;
        Fxujiao_yajin->Label2->setText(tag);
        Fxujiao_yajin->ShowModal();
    };
    open.changeState = [](const QString& tag, const QString& state) {
        if (!Fgenggai_zhuangtai) return;
        Fgenggai_zhuangtai->Label2->setText(tag);
        Fgenggai_zhuangtai->Label4->setText(state);
        Fgenggai_zhuangtai->ShowModal();
    };
    open.leaveUnpaid = [](const QString& tag) {
        if (!Fxianzou_bujiezhang) return;
        Fxianzou_bujiezhang->Label2->setText(tag);
        Fxianzou_bujiezhang->ShowModal();
    };
}
