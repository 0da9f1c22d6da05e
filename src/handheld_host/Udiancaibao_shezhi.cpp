/*
 * Shows the handheld settings held in the shared Handheld variables and writes them back when
 * Button1 is pressed. FormShow copies the variables into the widgets, and Button1Click stores the
 * widgets' contents with WriteSetting. The variables take the new values only after all four
 * writes have succeeded. The link buttons call functions supplied from outside and do not use the
 * fields, so opening or closing the link saves nothing.
 */
#include "Udiancaibao_shezhi.h"

#include "Dialogs.h"
#include "FormParts.h"
#include "Gbk.h"
#include "Udiancai_ocx.h"
#include "Udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FormRef<TFdiancaibao_shezhi> Fdiancaibao_shezhi;

namespace {
// The handhelds take a management password of at most this many bytes.
constexpr int kPasswordBytes = 8;
}  // namespace

// The widget pointers are set only in build, so neither FormShow nor a click handler may run
// before it.
TFdiancaibao_shezhi::TFdiancaibao_shezhi(QWidget* parent) : TForm(parent) { buildUnlessDeferred(); }

void TFdiancaibao_shezhi::build() {
    setObjectName(QStringLiteral("Fdiancaibao_shezhi"));
    setWindowTitle(QStringLiteral("点菜宝设置"));
    ComboBox1 = named(new QComboBox(this), "ComboBox1");
    // Ports outside the list can be typed, and setEditText in FormShow works only on an editable
    // box.
    ComboBox1->setEditable(true);
    for (int i = 1; i <= 12; ++i) ComboBox1->addItem(QString::number(i));
    // The blank entry lets the user choose no port; Button1Click stores it as empty text.
    ComboBox1->addItem(QString());
    ComboBox1->setCurrentIndex(0);
    CheckBox1 = named(new QCheckBox(QStringLiteral("禁用点临时菜功能"), this), "CheckBox1");
    CheckBox2 = named(new QCheckBox(QStringLiteral("软件运行后自动开启点菜宝"), this), "CheckBox2");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Edit1->setEchoMode(QLineEdit::Password);
    Button1 = named(new QPushButton(QStringLiteral("确定"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("退出"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("高级设置"), this), "Button3");
    Button4 = named(new QPushButton(QStringLiteral("打开点菜宝"), this), "Button4");
    Button5 = named(new QPushButton(QStringLiteral("关闭点菜宝"), this), "Button5");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("点菜宝串口号"), ComboBox1);
    form->addRow(CheckBox1);
    form->addRow(CheckBox2);
    form->addRow(QStringLiteral("点菜宝管理密码"), Edit1);
    auto* link = new QHBoxLayout;
    link->addWidget(Button4);
    link->addWidget(Button5);
    link->addWidget(Button3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    // Built on the dialog, this becomes its layout, and addLayout gives it the parentless layouts
    // above.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(link);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFdiancaibao_shezhi::Button1Click);
    // Closes without storing; the edits stay in the widgets until FormShow overwrites them.
    connect(Button2, &QPushButton::clicked, this, [this] { Close(); });
    connect(Button3, &QPushButton::clicked, this, &TFdiancaibao_shezhi::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFdiancaibao_shezhi::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFdiancaibao_shezhi::Button5Click);
}

void TFdiancaibao_shezhi::FormShow() {
    ComboBox1->setEditText(HandheldPort);
    // Only these exact texts tick the boxes, so an empty or unknown setting shows as unticked.
    CheckBox1->setChecked(HandheldTempDish == QStringLiteral("禁用"));
    CheckBox2->setChecked(HandheldAutoStart == QStringLiteral("是"));
    Edit1->setText(HandheldAdminPassword);
}

void TFdiancaibao_shezhi::Button1Click() {
    const QString password = Edit1->text();
    // The limit counts GBK bytes, not characters: four Chinese characters take 8 bytes and pass,
    // five take 10 and are refused.
    if (password.isEmpty() || Gbk::byteLength(password) > kPasswordBytes) {
        Dialogs::information(QStringLiteral("点菜宝管理密码为1到8个字节"));
        return;
    }
    const QString port = ComboBox1->currentText();
    const QString tempDish = CheckBox1->isChecked() ? QStringLiteral("禁用") : QStringLiteral("启用");
    const QString autoStart = CheckBox2->isChecked() ? QStringLiteral("是") : QStringLiteral("否");
    const QString valueName = QStringLiteral("端口");
    // The four settings share one value name and differ in the first argument. The chain stops at
    // the first failed write, before any shared variable changes.
    if (!WriteSetting(QStringLiteral("点菜宝"), port, valueName) ||
        !WriteSetting(QStringLiteral("点菜宝临时菜"), tempDish, valueName) ||
        !WriteSetting(QStringLiteral("点菜宝自动运行"), autoStart, valueName) ||
        !WriteSetting(QStringLiteral("点菜宝管理密码"), password, valueName)) {
        Dialogs::error(QStringLiteral("设置文件无法写入"));
        return;
    }
    HandheldPort = port;
    HandheldTempDish = tempDish;
    HandheldAutoStart = autoStart;
    HandheldAdminPassword = password;
    Dialogs::information(QStringLiteral("设置完毕"));
    Close();
}

void TFdiancaibao_shezhi::Button3Click() {
    if (Fdiancai_ocx) Fdiancai_ocx->ShowModal();
}

void TFdiancaibao_shezhi::Button4Click() {
    // Calling an empty std::function throws, so the button does nothing until the program has set
    // one.
    if (openLink) openLink();
}

void TFdiancaibao_shezhi::Button5Click() {
    if (closeLink) closeLink();
}
