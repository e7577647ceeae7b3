/*
 * Paints a cell's background and text by hand, then draws each highlight range again on its own
 * colour. The left edge of each range comes from textOffset, so the boxes line up with the
 * characters drawn underneath.
 */
#include "platform/ui/CellPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

int CellPainter::textOffset(const QStyleOptionViewItem& option, const QString& text, int start)
{
    // Example: for text "abcdef" and start 2 the offset is 3 plus the advance of "ab".
    return TextLeft + QFontMetrics(option.font).horizontalAdvance(text.left(start));
}

void CellPainter::paintText(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                            const std::vector<Highlight>& highlights)
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    // The clip keeps long text and highlight boxes inside the cell; save and restore undo it along
    // with the pen and font changes.
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? option.palette.brush(group, QPalette::Highlight)
                                            : option.palette.brush(group, QPalette::Base));
    painter->setFont(option.font);
    const QFontMetrics fm(option.font);
    const QRect r = option.rect.adjusted(TextLeft, TextTop, 0, 0);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->setPen(option.palette.color(group, QPalette::WindowText));
    for (const Highlight& h : highlights) {
        // A range that starts before the text or past its end, or that has no length, is skipped;
        // one running past the end is cut short by mid().
        if (h.start < 0 || h.length <= 0 || h.start >= text.size())
            continue;
        const QString part = text.mid(h.start, h.length);
        const int x = option.rect.left() + textOffset(option, text, h.start) + h.shift;
        const QRect box(x, r.top(), fm.horizontalAdvance(part), fm.height());
        painter->fillRect(box, h.color);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, part);
    }
    painter->restore();
}
