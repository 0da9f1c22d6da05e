#pragma once
// Splitting bills ("帐单拆分"): tags chosen from the groups of two or more tags leave their
// group and become bills of their own.
#include "TForm.h"

class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class Tzhangdan_chaifen : public TForm {
    Q_OBJECT
public:
    explicit Tzhangdan_chaifen(QWidget* parent = nullptr);

    // What a tree node stands for (stored in the node under KindRole; MainTagRole holds the
    // group's main tag on the tags' nodes).
    enum NodeKind { RootNode, MainTagNode, TagNode };
    static constexpr int KindRole = Qt::UserRole + 1;
    static constexpr int MainTagRole = Qt::UserRole + 2;

    QTreeWidget* TreeView1;  // 可供拆分的帐单
    QListWidget* ListBox2;   // the tags chosen to leave their group
    QPushButton* Button1;    // >>
    QPushButton* Button2;    // <<
    QPushButton* Button3;    // 确定
    QPushButton* Button4;    // 取消

    void FormShow() override;
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The node of a tag in the tree, or nullptr.
    QTreeWidgetItem* tagNode(const QString& tag) const;

private:
    QTreeWidgetItem* groupNode(const QString& mainTag) const;

protected:
    void build() override;
};

extern FormRef<Tzhangdan_chaifen> zhangdan_chaifen;
