/*
 * Paints a list cell by hand: first the style's item panel, then the icon centred vertically at
 * the left, then one line of text in the palette's text or highlighted-text colour. Text is elided
 * at the right only when it does not fit the width left after the icon.
 */
#include "ui/list_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace fv {

void ListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  // Background, selection and hover as the style draws them.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

  // Leaves the style's focus-frame margin plus one pixel on each side. For example, a metric of 2
  // gives a 3-pixel gap.
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  QRect r = opt.rect.adjusted(margin, 0, -margin, 0);
  if (opt.features & QStyleOptionViewItem::HasDecoration) {
    const QSize s = opt.decorationSize;
    const QRect icon(r.left(), r.top() + (r.height() - s.height()) / 2, s.width(), s.height());
    const QIcon::Mode mode = !(opt.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : (opt.state & QStyle::State_Selected) ? QIcon::Selected
                                                                     : QIcon::Normal;
    opt.icon.paint(painter, icon, Qt::AlignCenter, mode);
    // The text starts one margin past the icon's right edge.
    r.setLeft(icon.right() + 1 + margin);
  }
  // Nothing more is drawn when there is no text or the icon left no room.
  if (opt.text.isEmpty() || r.width() <= 0) return;
  const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                 : QPalette::Text));
  painter->setFont(opt.font);
  // Measuring a text shapes it as drawing does again: a text that fits by
  // its widest character is drawn without.
  const bool fits = opt.text.size() * opt.fontMetrics.maxWidth() <= r.width() ||
                    opt.fontMetrics.horizontalAdvance(opt.text) <= r.width();
  // Only a text that fails both checks is elided to the available width.
  const QString shown = fits ? opt.text : opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, r.width());
  painter->drawText(r, static_cast<int>(opt.displayAlignment | Qt::TextSingleLine), shown);
}

}  // namespace fv
