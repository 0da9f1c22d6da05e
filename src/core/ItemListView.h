#pragma once
// The item list of the ordering windows (dine-in ordering, takeout entry).
#include <QStackedWidget>
#include <QStringList>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QStandardItemModel;
class QTreeView;

// An item list with two faces over the same rows: a report view (caption and columns) and an
// icon view (captions only). Each row has a caption and sub-items.
class TADOQuery;

class TItemListView : public QStackedWidget {
    Q_OBJECT
public:
    enum class Style { Report, Icon };
    explicit TItemListView(const QStringList& columnTitles, int subItemCount, QWidget* parent = nullptr);

    void setStyle(Style style);
    // The style the setting ItemListStyle (图标显示) asks for: "列表" the report view, any other
    // value large icons.
    void applyStyleSetting();
    // The pop-up menu's 列表显示 and 图标显示: only while the setting is `from`, writes `to` to
    // section 图标显示 of sz.ini and to the setting, and shows that style.
    void switchStyleSetting(const QString& from, const QString& to);
    Style style() const { return style_; }
    QAbstractItemView* currentView() const;

    void Clear();
    void AddItem(const QString& caption, const QStringList& subItems);
    int Count() const;
    QString Caption(int row) const;
    QString SubItem(int row, int index) const;
    void setSubItem(int row, int index, const QString& text);
    int Selected() const;  // the selected row, -1 when none
    void Select(int row);
    // Lists the 服务项目 rows of `q`: captioned 项目名称 in the report style, 项目名称 + "-" +
    // 项目价格 + "元" as icons; sub-items 当前库存, 项目价格, 项目编号, 项目拼音, 项目名称 and, for a
    // list made with six sub-items, the row's id.
    void FillItems(TADOQuery& q);

    QStandardItemModel* Items;
    QTreeView* ReportView;
    QListView* IconView;

signals:
    void activated();  // a double click on an item

private:
    // Narrows the report view's columns to their titles: an empty list needs no scrolling.
    void fitTitles();
    // Widens the report view's columns and the icons' cells to the captions of rows first..last.
    void fitRows(int first, int last);
    Style style_ = Style::Report;
    int subItems_;
    QItemSelectionModel* selection_;
};
