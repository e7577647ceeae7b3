#pragma once
// Owner-drawn grid cells. A DataGrid hands every cell to its painter first;
// the list windows draw their search highlights this way.
#include <QColor>
#include <QModelIndex>
#include <QString>

#include <functional>
#include <vector>

class QPainter;
class QStyleOptionViewItem;

class CellPainter {
public:
    virtual ~CellPainter() = default;
    // Paints the cell and returns true, or returns false to let the grid
    // paint it as usual.
    virtual bool paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) = 0;

    struct Highlight {
        int start = 0; // first character of `text`
        int length = 0;
        QColor color;
        int shift = 0; // pixels added to the range's left edge
    };
    static constexpr int TextLeft = 3; // text offset inside the cell
    static constexpr int TextTop = 2;

    // Fills the cell (selection colours when selected), draws `text` at
    // (left + 3, top + 2) and draws each range again over its colour in the
    // window-text colour, placed by the width of the text before it.
    static void paintText(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                          const std::vector<Highlight>& highlights = {});
    // Left edge, relative to the cell, of the character at `start`.
    static int textOffset(const QStyleOptionViewItem& option, const QString& text, int start);
};

// A painter made of a function, for windows that keep the drawing in a method.
class FunctionCellPainter : public CellPainter {
public:
    using Function = std::function<bool(QPainter*, const QStyleOptionViewItem&, const QModelIndex&)>;
    explicit FunctionCellPainter(Function f)
        : m_function(std::move(f))
    {
    }
    bool paintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        return m_function && m_function(painter, option, index);
    }

private:
    Function m_function;
};
