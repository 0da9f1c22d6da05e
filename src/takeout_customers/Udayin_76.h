#pragma once
// The 76 mm takeout receipt (caption "外卖76MM小票"): a layout built in code, created once at
// start-up and never shown. A receipt of n lines is n × DetailHeight + PageBase layout pixels
// long. Values: 标题, 送餐时间, 订单号码, 送餐员, 姓名, 电话, 地址 (wrapped at 28 bytes), 单位,
// 合计, 订餐时间, 制单员, 发货备注 (wrapped at 20 bytes); each also names its item. Rows:
// 产品名称, 口味, 单价, 数量, 应付货款.
#include "Report.h"
#include "TForm.h"

class TFdayin_76 : public TForm {
    Q_OBJECT
public:
    explicit TFdayin_76(QWidget* parent = nullptr);

    Report::Document QuickRep1;

    static constexpr int DetailHeight = 24;
    static constexpr int PageBase = 394;

    // The form's layout (built when there is no form).
    static Report::Document Layout();
    static Report::Document BuildLayout();

protected:
    void build() override;
};

extern FormRef<TFdayin_76> Fdayin_76;
