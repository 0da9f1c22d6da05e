/*
 * Builds a small window of six labels and a closing button, then fills in the venue's details on
 * showing. The fixed texts are set once in build, while FormShow writes the labels that depend on
 * values held outside the form.
 */
#include "Uabout.h"

#include "FormParts.h"
#include "Udm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<Tabout> about;

Tabout::Tabout(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void Tabout::build() {
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("关于...."));
    Label1 = named(new QLabel(this), "Label1");
    QFont title = Label1->font();
    // Relative to the label's own font, so a 9 point default gives a 13 point title.
    title.setPointSize(title.pointSize() + 4);
    title.setBold(true);
    Label1->setFont(title);
    Label2 = named(new QLabel(QStringLiteral("版本号：2010.10.31.00.00"), this), "Label2");
    Label3 = named(new QLabel(this), "Label3");
    Label4 = named(new QLabel(this), "Label4");
    Label5 = named(new QLabel(this), "Label5");
    Label6 = named(new QLabel(this), "Label6");
    Button1 = NewButton(this, QStringLiteral("确定"), "Button1");
    auto* layout = new QVBoxLayout(this);
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6}) layout->addWidget(l);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TForm::Close);
}

// Reads the values again at each showing, so a change made to them after build still appears the
// next time.
void Tabout::FormShow() {
    Label1->setText(BrandName + VenueType + QStringLiteral("管理系统"));
    Label3->setText(AboutCompany);
    Label4->setText(QStringLiteral("电话：") + AboutPhone);
    Label5->setText(QStringLiteral("服务QQ：") + AboutQQ);
    Label6->setText(QStringLiteral("EMAIL：") + AboutEmail);
}
