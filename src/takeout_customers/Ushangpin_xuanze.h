#pragma once
// The item chooser ("商品选择"): the items whose pinyin code contains the search text; Enter on
// a row (or a double-click in mode "存茶添加") takes its name.
#include "DBGridEh.h"
#include "Dataset.h"
#include "TForm.h"

class TFshangpin_xuanze : public TForm {
    Q_OBJECT
public:
    explicit TFshangpin_xuanze(QWidget* parent = nullptr);

    QString Mode;        // set by the opener: "存茶添加"
    QString SearchText;  // set by the opener: the typed pinyin code
    // The name taken (ModalResult mrOk); empty when the chooser was closed without one.
    QString Chosen;

    TADOQuery ADOQuery1;
    TDBGridEh* DBGridEh1;

    void FormShow() override;
    void DBGridEh1DblClick();
    void DBGridEh1EnterPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take();

protected:
    void build() override;
};

extern FormRef<TFshangpin_xuanze> Fshangpin_xuanze;
