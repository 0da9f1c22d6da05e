// The compiled print layouts filled with the longest values each field prints: no printed text
// covers another, and every text stays inside the paper's margins. Measured on the report
// engine's laid-out items with the font the drawing uses.
#include "CardReceipt.h"
#include "Currency.h"
#include "GuestBill.h"
#include "Harness.h"
#include "Report.h"
#include "SpoolerCapture.h"
#include "TakeoutReceipts.h"
#include "Udiancai_dayin.h"
#include "Udm.h"

#include <gtest/gtest.h>

namespace {

using testing_support::ClockGuard;
using testing_support::DialogRecorder;
using testing_support::SpoolerCapture;
using testing_support::TempProgramFolder;

// The longest value of each field, as the windows and the database hand them to the layouts.
const QString kOrderNo = QStringLiteral("202612180001");          // twelve digits
const QString kPerson = QStringLiteral("欧阳晓明");               // four-character names
// The same instant the fixture's clock is set to, with two digits in every part after the year.
const QString kDateTime = QStringLiteral("2026-12-18 23:59:59");  // the program's date-time text
const QString kPhone = QStringLiteral("0755-88886666");
const QString kMobile = QStringLiteral("13912345678");
const QString kAddress = QStringLiteral("深圳市南山区科技园南区高新南七道数字技术园B2栋十八楼1808室");
const QString kCompany = QStringLiteral("湫柘餐饮管理有限公司");
const QString kVenue = QStringLiteral("湫柘餐饮娱乐有限公司");
const QString kRemark = QStringLiteral("请不要放葱，多加米饭，到了小区门口请先打电话");
const QString kItem = QStringLiteral("招牌秘制红烧肉套餐加米饭");  // a long dish name
const QString kTaste = QStringLiteral("微辣少油不要香菜");
const QString kTag = QStringLiteral("贵宾包房888");
const QString kMoney = QStringLiteral("99999.99");  // totals and bill lines
// These values test widths, not sums: 999 × 9999.99 is far above 99999.99, so no amount here
// follows from a price and a quantity.
const QString kPrice = QStringLiteral("9999.99");
const QString kQuantity = QStringLiteral("999");
const QString kTakeoutPrice = QStringLiteral("999.99");  // a takeout line
const QString kTakeoutAmount = QStringLiteral("9999.99");
const QString kTakeoutQuantity = QStringLiteral("99");
const QString kCardNo = QStringLiteral("8800012345678901");
const QString kRunningNo = QStringLiteral("202612180001");
// A venue's whole address as the bill's second footer: 33 characters.
const QString kFooterAddress = QStringLiteral("地址：深圳市南山区科技园南区高新南七道华星科技大厦十八楼一八零八室");

// Works page by page: it measures each item's text, tests its left and right edges against the
// margins, then compares the texts with one another. The result holds one line per finding and is
// empty when there is none, so callers compare it with "" and a failing test shows the findings.
std::string overlapReport(const Report::Prepared& report, double leftMm, double rightMm) {
    QString out;
    for (const Report::PreparedPage& page : report.pages) {
        // The pointers lead into page.items, which this function leaves unchanged. A fresh list
        // per page keeps texts of different pages from being compared, since their coordinates may
        // coincide.
        std::vector<std::pair<const Report::Placed*, QRectF>> texts;
        for (const Report::Placed& item : page.items) {
            const QRectF r = Report::textExtentMm(item);
            if (r.isEmpty()) continue;
            // The 0.05 mm slack allows for rounding: on a report 76 mm wide with margins of 2 and
            // 2, a text may run from 1.95 to 74.05.
            if (r.left() < leftMm - 0.05 || r.right() > report.widthMm - rightMm + 0.05)
                out += QStringLiteral("「%1」 leaves the paper's margins (%2 … %3 mm)\n")
                           .arg(item.text())
                           .arg(r.left(), 0, 'f', 2)
                           .arg(r.right(), 0, 'f', 2);
            texts.emplace_back(&item, r);
        }
        // Starting j after i takes each pair once and never an item with itself: three texts give
        // 0-1, 0-2 and 1-2.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                // Touching is fine; a twentieth of a millimetre into the other is not.
                const QRectF a = texts[i].second.adjusted(0.05, 0.05, -0.05, -0.05);
                // Only the first rectangle is shrunk. For texts side by side, a right edge at
                // 10.00 becomes 9.95, so a neighbour starting at 9.97 passes and one starting at
                // 9.90 is reported.
                if (a.intersects(texts[j].second))
                    out += QStringLiteral("「%1」 covers 「%2」\n").arg(texts[i].first->text(), texts[j].first->text());
            }
    }
    return out.toStdString();
}

// The print functions take their settings from globals, so SetUp assigns them anew before each
// test; the receipt and bill tests then choose the paper width. The members exist before SetUp
// runs, and printed jobs land in the spooler object, from which those tests read the prepared
// report.
class PrintLayouts : public ::testing::Test {
protected:
    void SetUp() override {
        VenueName = kVenue;
        OperatorName = kPerson;
        VenuePhone = QStringLiteral("订餐电话：0755-88886666 13912345678");
        VenueAddress = QStringLiteral("地址：南山区科技园南区高新南七道");
        ReceiptFooter3 = QStringLiteral("谢谢惠顾，欢迎再次光临");
        PageLeftMargin = 0;
        TakeoutPrintMode = QStringLiteral("默认");
        DineInPrintMode = QStringLiteral("默认");
        PrintOutputMode = QStringLiteral("直接打印");
        BillCopies = QStringLiteral("1");
        DetailRowHeight = QStringLiteral("22");
    }
    TempProgramFolder dir;
    DialogRecorder dialogs;
    ClockGuard clock{QDateTime(QDate(2026, 12, 18), QTime(23, 59, 59))};
    SpoolerCapture spooler;
};

TEST_F(PrintLayouts, TakeoutReceiptsAtEachWidth) {
    TakeoutReceipt r;
    for (int i = 0; i < 2; ++i)
        r.lines << QVariantMap{{"产品名称", kItem},
                               {"口味", kTaste},
                               {"数量", kTakeoutQuantity},
                               {"单价", QVariant::fromValue(Currency::fromString(kTakeoutPrice))},
                               {"应付货款", QVariant::fromValue(Currency::fromString(kTakeoutAmount))}};
    r.orderNo = kOrderNo;
    r.deliveryTime = kDateTime;
    r.deliveryPerson = kPerson;
    r.customerName = kPerson;
    r.phone = kPhone;
    r.address = kAddress;
    r.company = kCompany;
    r.amountDue = kMoney;
    r.dispatchRemark = kRemark;
    for (const char* width : {"76", "58"}) {
        BillPaperWidth = QString::fromLatin1(width);
        spooler.clear();
        PrintTakeoutReceipts(r);
        ASSERT_EQ(spooler.jobs().size(), 1u) << width;
        const Report::Prepared& p = spooler.last().report;
        EXPECT_EQ(overlapReport(p, 2, 2), "") << width;
        // An absent text overlaps nothing, so the longest number and name are also looked up
        // together with their captions.
        EXPECT_TRUE(p.contains(QStringLiteral("订单号码：") + kOrderNo)) << width;
        EXPECT_TRUE(p.contains(QStringLiteral("送餐员：") + kPerson)) << width;
    }
}

TEST_F(PrintLayouts, GuestBillAtEachWidth) {
    GuestBillRequest r;
    for (int i = 0; i < 2; ++i)
        r.lines << QVariantMap{{"消费项目", kItem}, {"消费数量", kQuantity}, {"单价", kPrice}, {"金额", kMoney}};
    // s is a reference to r.texts, so filling s fills the request itself. The copies made below
    // keep these values when the loop later overwrites r.texts.
    GuestBillSlots& s = r.texts = StandardGuestBillSlots();
    s.tag = kTag;
    s.barStaff = kPerson;
    s.runningNumber = kRunningNo;
    s.total = s.discount = s.writeOff = s.due = s.cash = s.change = s.invoice = s.cardPayment = kMoney;
    s.cardNumber = kCardNo;
    r.variables = GuestBillVariables(s, kRunningNo);
    struct Case {
        const char* width;
        double left, right;
    };
    // The footers as the checkout fills them, and as the reprint does (captioned, a phone and an
    // address each), with an address longer than any paper: they wrap within the paper, whole.
    GuestBillSlots standard = s;
    standard.footer2 = kFooterAddress;
    GuestBillSlots reprint = s;
    reprint.footer1 = QStringLiteral("联系电话：") + kPhone + QLatin1Char(' ') + kMobile;
    // mid(3) drops the caption 地址： before the longer one is put in front, giving 30 + 5 = 35
    // characters.
    reprint.footer2 = QStringLiteral("联系地址：") + kFooterAddress.mid(3);
    // Two footer sets at four widths make eight bills; the right margin to keep is 10 mm, but 3 mm
    // on 58 paper.
    for (const GuestBillSlots& footers : {standard, reprint})
        for (const Case& c : {Case{"120", 0, 10}, Case{"100", 0, 10}, Case{"76", 0, 10}, Case{"58", 0, 3}}) {
            BillPaperWidth = QString::fromLatin1(c.width);
            r.texts = footers;
            spooler.clear();
            ASSERT_TRUE(PrintGuestBill(r)) << c.width;
            ASSERT_EQ(spooler.jobs().size(), 1u) << c.width;
            const Report::Prepared& p = spooler.last().report;
            EXPECT_EQ(overlapReport(p, c.left, c.right), "") << c.width << " " << r.texts.footer2.toStdString();
            // Wrapping puts line feeds into the prepared text. With them removed it must equal the
            // input, so a cut or lost character fails here even when nothing overlaps.
            EXPECT_EQ(p.text(QStringLiteral("脚注2")).remove(QLatin1Char('\n')), r.texts.footer2) << c.width;
            EXPECT_EQ(p.text(QStringLiteral("脚注1")).remove(QLatin1Char('\n')), r.texts.footer1) << c.width;
        }
}

TEST_F(PrintLayouts, KitchenTicketsAtEachWidth) {
    Report::Data data;
    data.set(QStringLiteral("餐台"), kTag);
    data.set(QStringLiteral("类型"), QStringLiteral("退菜"));
    data.set(QStringLiteral("时间"), kDateTime);
    for (int i = 0; i < 2; ++i)
        data.rows << QVariantMap{{"消费项目", kItem}, {"消费数量", kQuantity}, {"口味", kTaste}};
    for (const char* width : {"76", "58"}) {
        // The ticket is laid out by Report::prepare directly, without a print call or the spooler.
        // Layout returns an optional, so the assertion must come before *doc.
        const std::optional<Report::Document> doc = TFdiancai_dayin::Layout(QString::fromLatin1(width));
        ASSERT_TRUE(doc) << width;
        EXPECT_EQ(overlapReport(Report::prepare(*doc, data), 2, 2), "") << width;
    }
}

TEST_F(PrintLayouts, CardReceipt) {
    CardReceiptValues v;
    v.cardType = QStringLiteral("钻石贵宾储值卡");
    v.cardNo = kCardNo;
    v.cashPaid = v.credited = kMoney;
    v.name = kPerson;
    v.phone = kPhone;
    v.address = kAddress;
    v.venue = kVenue;
    v.time = kDateTime;
    Report::Data data;
    data.values = v.variables();
    // No detail rows are filled for the card receipt, just its values; the margins are checked at
    // 3 mm on both sides.
    EXPECT_EQ(overlapReport(Report::prepare(CardReceiptLayout(), data), 3, 3), "");
}

}  // namespace
