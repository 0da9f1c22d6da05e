/*
 * Changes the state of the tag named in Label2. The three buttons differ only in the state they
 * hand to setState, which runs the update in a transaction and then refreshes the floor. The
 * opener must fill Label2 before showing the window, since the update takes its tag from there.
 */
#include "Ugenggai_zhuangtai.h"

#include "Dialogs.h"
#include "FloorRefresh.h"
#include "FormParts.h"
#include "TableOperations.h"
#include "Udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFgenggai_zhuangtai> Fgenggai_zhuangtai;

// By the time this body runs the TForm part is complete, and a virtual call made from here reaches
// this class's build().
TFgenggai_zhuangtai::TFgenggai_zhuangtai(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFgenggai_zhuangtai::build() {
    setObjectName(QStringLiteral("Fgenggai_zhuangtai"));
    setWindowTitle(QStringLiteral("更改状态"));
    Label1 = named(new QLabel(QStringLiteral("餐台名称："), this), "Label1");
    Label2 = named(new QLabel(this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("当前状态："), this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Button1 = NewButton(this, QStringLiteral("变为空闲"), "Button1");
    Button2 = NewButton(this, QStringLiteral("变为停用"), "Button2");
    Button3 = NewButton(this, QStringLiteral("变为脏台"), "Button3");
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(Label2, 0, 1);
    fields->addWidget(Label3, 1, 0);
    fields->addWidget(Label4, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TFgenggai_zhuangtai::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFgenggai_zhuangtai::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFgenggai_zhuangtai::Button3Click);
}

void TFgenggai_zhuangtai::Button1Click() { setState(TagStates::Free); }
void TFgenggai_zhuangtai::Button2Click() { setState(TagStates::Off); }
void TFgenggai_zhuangtai::Button3Click() { setState(TagStates::Dirty); }

void TFgenggai_zhuangtai::setState(const QString& state) {
    // Label4 plays no part in the decision: ChangeTagState tests the stored state inside its
    // update, so a tag occupied since the window opened is still refused.
    const auto r = TableOperations::Run(
        [&] { return TableOperations::ChangeTagState(DM->ADOConnection1, Label2->text(), state); });
    // No result means Run has already shown the database error; the window stays open so the user
    // can try again.
    if (!r) return;
    // An occupied tag keeps its state: freeing it would leave its open lines without a bill.
    if (*r != TableOperations::Result::Done)
        Dialogs::information(QStringLiteral("该餐台目前状态为：占用，无法更改其状态"));
    // A refusal comes here too, because it means the floor may be showing an outdated state.
    RefreshFloorAtCurrentSlot();
    Close();
}
