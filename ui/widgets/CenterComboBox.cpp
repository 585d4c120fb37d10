// The centred combo box and its popup.
#include "ui/widgets/CenterComboBox.h"

#include <QAbstractItemView>
#include <QProxyStyle>
#include <QStylePainter>

namespace {

// The list drops down below the box on every style; some styles would open it as a menu over
// the box, painted with the menu's own opaque panel.
class DropDownStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

constexpr int ItemHeight = 40;
constexpr int PopupOffset = 8;
constexpr int TextInset = 5;

} // namespace

CenterComboBox::CenterComboBox(QWidget *parent)
    : QComboBox(parent)
{
    auto *style = new DropDownStyle;
    style->setParent(this);
    setStyle(style);
    // The list's window carries the style sheet's rounded corners, without a platform frame.
    QWidget *popup = view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
}

void CenterComboBox::showPopup()
{
    for (int i = 0; i < count(); ++i) {
        setItemData(i, QSize(0, ItemHeight), Qt::SizeHintRole);
        setItemData(i, Qt::AlignCenter, Qt::TextAlignmentRole);
    }
    QComboBox::showPopup();
    QWidget *popup = view()->window();
    popup->move(popup->x(), popup->y() + PopupOffset);
}

QSize CenterComboBox::sizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect dropDown
        = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    return QComboBox::sizeHint() + QSize(dropDown.width() + 2 * TextInset, 0);
}

void CenterComboBox::paintEvent(QPaintEvent *event)
{
    const QString text = currentText();
    if (text.isEmpty()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The complex control is the frame and the arrow; the text goes in the middle.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawText(rect().adjusted(TextInset, 0, -TextInset, 0), Qt::AlignCenter, text);
}
