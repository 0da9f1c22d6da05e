#pragma once
// The quick checkout picker (F5, "快速结账"): the checkout of an occupied tag.
#include "QuickPicker.h"

class TFkuaisu_jiezhang : public TQuickPicker {
    Q_OBJECT
public:
    explicit TFkuaisu_jiezhang(QWidget* parent = nullptr);

protected:
    void act(const QString& tag, const QString& state, const QString& mainTag) override;

protected:
    void build() override;
};

extern FormRef<TFkuaisu_jiezhang> Fkuaisu_jiezhang;
