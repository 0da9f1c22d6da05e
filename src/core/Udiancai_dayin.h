#pragma once
// The kitchen-ticket print form (caption "点菜打印"): the two built-in ticket layouts by
// KitchenPaperWidth, built in code on the report engine. Created once at start-up, never shown,
// shared with the handheld host; every ticket fills a copy of a layout with its own lines.
//
// QuickRep58 (page 68.0 mm): "餐台：" + tag, "类型：" + type, the time; a ruled header
// "项目名称", "数量", "口味" and one ruled row per line (消费项目, 消费数量, 口味).
// QuickRep76 (page 88.1 mm): "餐台：" + tag, the type, the time; one row per line (消费数量,
// 消费项目, 口味) without header or rules.
// Values: 餐台, 类型, 时间 (each also names its item).
#include "Report.h"
#include "TForm.h"

#include <QString>

#include <optional>

class TFdiancai_dayin : public TForm {
    Q_OBJECT
public:
    explicit TFdiancai_dayin(QWidget* parent = nullptr);

    Report::Document QuickRep58;
    Report::Document QuickRep76;

    // Height of a ticket row in layout pixels: the page grows by it per line.
    static constexpr int DetailHeight = 16;

    // The layout for "58" or "76" (from the form when it exists, built otherwise); nothing for
    // any other value.
    static std::optional<Report::Document> Layout(const QString& paperWidth);
    // Builds the layout of that width (an empty document for an unknown width). The page of a
    // ticket of n lines is base + (n - 1) × DetailHeight layout pixels long: base 140 on 58,
    // 71 on 76.
    static Report::Document BuildLayout(const QString& paperWidth);

protected:
    void build() override;
};

extern FormRef<TFdiancai_dayin> Fdiancai_dayin;
