#pragma once
// The 58 mm takeout receipt (caption "外卖58MM小票"): a layout built in code, created once at
// start-up and never shown. A receipt of n lines is n × DetailHeight + PageBase layout pixels
// long; each line takes two rows. Values: 标题, 订单号码, 制单员, 送餐员, 订餐时间, 姓名, 电话
// and 地址 (wrapped at 20 bytes), 单位, 合计, 发货备注 (wrapped at 20 bytes); each also names
// its item. The delivery time is not printed (its line is blank).
#include "Report.h"
#include "TForm.h"

class TFdayin_58 : public TForm {
    Q_OBJECT
public:
    explicit TFdayin_58(QWidget* parent = nullptr);

    Report::Document QuickRep1;

    static constexpr int DetailHeight = 32;
    static constexpr int PageBase = 384;

    static Report::Document Layout();
    static Report::Document BuildLayout();

protected:
    void build() override;
};

extern FormRef<TFdayin_58> Fdayin_58;
