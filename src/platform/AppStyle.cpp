/*
 * Wraps the platform style and changes two of its answers: how combo-box lists open and how
 * standard icons are supplied. Each standard icon is handed out as an engine that remembers only
 * the style and the icon's number, and fetches the real icon when first asked to draw or measure.
 */
#include "AppStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>

namespace {

// A standard icon read from the style's images when first drawn or measured.
class StandardIconEngine final : public QIconEngine {
public:
    StandardIconEngine(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    // QIcon::isNull asks the engine, and answering from the real icon would load it too early.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("StandardIconEngine"); }
    // A copy made after loading carries the icon along; one made before loads its own.
    QIconEngine* clone() const override { return new StandardIconEngine(*this); }

private:
    const QIcon& icon() {
        if (!loaded_) {
            // If the style is already gone, the icon stays empty and is not asked for again.
            if (style_) icon_ = style_->standardIcon(which_);
            loaded_ = true;
        }
        return icon_;
    }
    // Becomes null when the style is destroyed, so an icon may outlive it.
    QPointer<const QStyle> style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool loaded_ = false;
};

class AppStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    // Standard icons (the tool bar's, the menu bar's overflow button) are read when first drawn:
    // reading them, and the image plugins they bring, would keep the login waiting.
    QIcon standardIcon(StandardPixmap which, const QStyleOption*, const QWidget*) const override {
        // The engine must ask the base style: asking this one would return another deferred icon,
        // and loading would never end.
        return QIcon(new StandardIconEngine(baseStyle(), which));
    }
};

}  // namespace

void InstallAppStyle() {
    if (dynamic_cast<AppStyle*>(QApplication::style())) return;
    QApplication::setStyle(new AppStyle);
}
