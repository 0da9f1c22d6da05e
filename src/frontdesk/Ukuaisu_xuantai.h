#pragma once
// The quick tag picker (F1, "快速查看其他房间"): opens the right window for a tag by its state.
#include "QuickPicker.h"

class TFkuaisu_xuantai : public TQuickPicker {
    Q_OBJECT
public:
    explicit TFkuaisu_xuantai(QWidget* parent = nullptr);

protected:
    void act(const QString& tag, const QString& state, const QString& mainTag) override;

protected:
    void build() override;
};

extern FormRef<TFkuaisu_xuantai> Fkuaisu_xuantai;
