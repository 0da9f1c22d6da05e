#include "AppStyle.h"

#include <QApplication>
#include <QProxyStyle>

namespace {

class AppStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void InstallAppStyle() {
    if (dynamic_cast<AppStyle*>(QApplication::style())) return;
    QApplication::setStyle(new AppStyle);
}
