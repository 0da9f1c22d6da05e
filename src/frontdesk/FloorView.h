#pragma once
// The floor view on the main window: one tab per area with the area's tags and their state,
// the info panel and the open lines of the selected tag, the unpaid total, the reservation
// filter, and the table commands of the lists' popup menu.
#include "Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TDBGridEh;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QVBoxLayout;
class QWidget;

// The parts of the main window the floor view lives in.
struct FloorHost {
    QWidget* window = nullptr;     // owns the floor view and its popup menu
    QWidget* floorArea = nullptr;  // takes the area tabs
    QVBoxLayout* floorAreaLayout = nullptr;
    QGroupBox* infoBox = nullptr;           // the info panel (GroupBox4)
    QGroupBox* linesBox = nullptr;          // the open lines (GroupBox5)
    TDBGridEh* grid = nullptr;              // the selected tag's open lines (DBGridEh2)
    QDateEdit* date = nullptr;              // the reservation filter's date (dp1)
    QComboBox* slot = nullptr;              // and its slot (ComboBox1)
    std::function<int()> currentSlotIndex;  // the slot of the time now
    std::function<void(int panel, const QString& text)> setStatusPanel;
};

class TFloorView : public QObject {
    Q_OBJECT
public:
    // Builds the area tabs into the main window and takes over its floor-view widgets. The
    // main window owns the floor view.
    explicit TFloorView(const FloorHost& host);
    ~TFloorView() override;

    // Item data: the three sub-values, and the icon index shown.
    enum Role { StateRole = Qt::UserRole + 1, MainTagRole, TagRole, IconRole };

    QTabWidget* PageControl1;
    std::array<QListWidget*, 10> ListView{};  // ListView1 … ListView10
    QMenu* PopupMenu1;
    QAction* N1;   // 开餐台
    QAction* N2;   // 手工预定
    QAction* N3;   // 结帐
    QAction* N4;   // 增加消费
    QAction* N5;   // 预定信息查看
    QAction* N6;   // 更换餐台
    QAction* N7;   // 续交押金
    QAction* N8;   // 餐台状态
    QAction* N9;   // 帐单合并
    QAction* N10;  // 帐单拆分
    QAction* N11;  // 先走不结帐

    // The info panel.
    QLabel* LabelTag;
    QLabel* LabelArea;
    QLabel* LabelState;
    QLabel* LabelMainTag;  // hidden
    QLabel* LabelGuests;
    QLabel* LabelArrival;
    QLabel* LabelElapsed;
    QLabel* LabelName;
    QLabel* LabelPhone;
    QLabel* LabelResGuests;
    QLabel* LabelExpected;
    QLabel* LabelKeep;
    QPlainTextEdit* MemoRemark;
    QLabel* LabelGrid;        // "餐台：" + tag + "  总消费金额：" + sum + "元"
    QLabel* LabelStale;       // above the tabs while the last refresh failed
    TADOQuery ADOQueryLines;  // the selected tag's open lines

    // The refreshes read everything before anything shown changes: one that fails (throws
    // DbError) leaves the last tiles in place and the floor says it could not refresh; the next
    // one that succeeds shows the floor again.
    void shuaxinmain();
    void tianconglistv(QListWidget* list, const QString& area);
    void shuaxindange(const QString& tag, const QString& state);
    // Whether the tiles are those of the last refresh that failed (LabelStale shown).
    bool isStale() const { return stale_; }
    void listviewdj(QListWidget* list, const QString& tag);
    // Reads the info panel, the open lines and the unpaid total again for the tag the panel
    // shows, as they stand after an action changed them (the filter bar stays as it is).
    void refreshPanel();
    // The tag the info panel shows (empty when none).
    const QString& shownTag() const { return shownTag_; }

    void ListViewClick(QListWidget* list);
    void ListViewDblClick(QListWidget* list);
    // Sets the popup items for the list's selected tag, as the menu does when it opens.
    void PopupMenu1Popup(QListWidget* list);
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N8Click();
    void N9Click();
    void N10Click();
    void N11Click();
    void Button5Click();  // 查询
    void Button6Click();  // 返回当前时间段预定信息

    // "原始" the 32×32 set, "禾枢" the 61×61 set; anything else leaves the lists as they are.
    void applyIconSet(const QString& set);
    bool showsCurrentSlot();
    // The list the popup menu was opened on (the current tab's list).
    QListWidget* popupList() const;
    QListWidgetItem* itemOf(const QString& tag) const;

    // The windows the commands open. Each is set by the unit that owns the window; unset,
    // the command does nothing after its checks.
    struct Openers {
        std::function<void(const QString& tag)> openBill;                           // Tkaidan
        std::function<void(const QString& tag, const QString& mainTag)> ordering;   // Txiaofei
        std::function<void(const QString& tag, const QString& mainTag)> checkout;   // Tjiezhang
        std::function<void(const QString& tag)> reservation;                        // Tyuding
        std::function<void(const QString& tag)> reservationQuery;                   // TFyuding_xinxi
        std::function<void(const QString& tag)> changeTable;                        // TFgenghuan_cantai
        std::function<void(const QString& tag)> extraDeposit;                       // TFxujiao_yajin
        std::function<void(const QString& tag, const QString& state)> changeState;  // TFgenggai_zhuangtai
        std::function<void()> merge;                                                // Tzhangdan_hebin
        std::function<void()> split;                                                // Tzhangdan_chaifen
        std::function<void(const QString& tag)> leaveUnpaid;                        // TFxianzou_bujiezhang
    };
    Openers open;

private:
    // One tile as read: shown by fillList.
    struct Tile {
        QString tag, state, mainTag, caption;
        int icon = 0;
    };
    QVector<Tile> readTiles(const QString& area);
    void fillList(QListWidget* list, const QVector<Tile>& tiles);
    QString unpaidText();
    // Runs a refresh step; a database failure marks the floor as not refreshed and goes on up.
    void refreshing(const std::function<void()>& step);
    void setStale(const DbError* failure);
    bool stale_ = false;
    struct TagRow {
        QString state;
        QString mainTag;
        bool found = false;
    };
    TagRow readTag(const QString& tag);
    // Re-reads the tag; when the item's state is stale says so and refreshes everything.
    TagRow recheck(const QString& tag, const QString& listState, bool evenForReserved = false);
    QString selectedTag(QListWidget* list, QString* listState = nullptr) const;
    bool reservedAt(const QString& tag, const QDate& date, const QString& slot, TADOQuery* into = nullptr);
    void setIcon(QListWidgetItem* item, int index);
    void showReservation(TADOQuery& r);
    void refuse(const QString& state, const QString& ending);
    void showPanel(const QString& tag, bool updateRoomFee);
    void fillPanel(const QString& tag, bool updateRoomFee);
    void blankPanel();
    void clearPanel();
    void showUnpaidTotal();
    QString shownTag_;
    FloorHost main_;
    QPointer<TDBGridEh> grid_;
    int iconSize_ = 32;
};

extern TFloorView* floorView;
